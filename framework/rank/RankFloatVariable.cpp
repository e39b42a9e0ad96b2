/*
 * Looks up a float by level and, past the table, multiplies on from the last entry instead of
 * logging the base's error. The registration lists the fields inherited from RankVariable here,
 * because it names RankGuid as the base.
 */
#include "framework/rank/RankFloatVariable.h"

#include <algorithm>
#include <cmath>

PLATFORM_REGISTER_TYPE(RankFloatVariable, "RankFloatVariable") {
  using platform::reflect::kAuthored;
  using platform::reflect::kPrivate;
  using platform::reflect::kPublic;
  using platform::reflect::kPublicAuthored;
  type.Base<RankGuid>()
      .Field("levelValues", &RankFloatVariable::levelValues, kAuthored)
      .Field("setterEvent", &RankFloatVariable::setterEvent, kAuthored)
      .Field("VariableChanged", &RankFloatVariable::VariableChanged, kPublic)
      .Field("_rank", &RankFloatVariable::_rank, kPrivate)
      .Field("overflowPower", &RankFloatVariable::overflowPower, kPublicAuthored)
      .Range(1, 10);
}

float RankFloatVariable::GetLevelVariable(int level) const {
  level = std::max(level, 0);
  const int count = static_cast<int>(levelValues.size());
  if (level < count) return levelValues[level];
  if (count == 0) return std::pow(overflowPower, static_cast<float>(level));
  // With {2, 4} and a power of 1.5, level 3 gives 4 * 1.5^2 = 9.
  return levelValues.back() * std::pow(overflowPower, static_cast<float>(level - count + 1));
}
