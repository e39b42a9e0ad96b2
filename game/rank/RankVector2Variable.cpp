/*
 * Reads a rank's vector from the table and extends it beyond the last entry.
 */
#include "game/rank/RankVector2Variable.h"

#include <algorithm>
#include <cmath>

PLATFORM_REGISTER_TYPE(Utility::RankVector2Variable, "Utility::RankVector2Variable") {
  using Utility::RankVector2Variable;
  using namespace platform::reflect;
  type.Base<RankGuid>()
      .Field("levelValues", &RankVector2Variable::levelValues, kAuthored)
      .Field("setterEvent", &RankVector2Variable::setterEvent, kAuthored)
      .Field("VariableChanged", &RankVector2Variable::VariableChanged, kPublic)
      .Field("_rank", &RankVector2Variable::_rank, kPrivate)
      .Field("overflowPower", &RankVector2Variable::overflowPower, kPublicAuthored);
}

namespace Utility {

platform::Vec2 RankVector2Variable::GetLevelVariable(int level) const {
  level = std::max(level, 0);
  const int count = static_cast<int>(levelValues.size());
  if (level < count) return levelValues[level];
  // Has to come before back(), which is undefined on an empty vector.
  if (count == 0) return platform::Vec2(0.0f);
  // With three entries ending in (2, 4) and a power of 1.15, level 3 has exponent 1 and gives
  // (2.3, 4.6); level 4 has exponent 2 and gives (2.645, 5.29).
  return levelValues.back() * std::pow(overflowPower, static_cast<float>(level - count + 1));
}

}  // namespace Utility
