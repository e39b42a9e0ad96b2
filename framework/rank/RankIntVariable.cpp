/*
 * Looks up an int by level and, past the table, grows the last entry in whole-number steps, so the
 * result never passes through a float power.
 */
#include "framework/rank/RankIntVariable.h"

#include <algorithm>
#include <cstdint>

PLATFORM_REGISTER_TYPE(RankIntVariable, "RankIntVariable") {
  using platform::reflect::kAuthored;
  using platform::reflect::kPrivate;
  using platform::reflect::kPublic;
  using platform::reflect::kPublicAuthored;
  type.Base<RankGuid>()
      .Field("levelValues", &RankIntVariable::levelValues, kAuthored)
      .Field("setterEvent", &RankIntVariable::setterEvent, kAuthored)
      .Field("VariableChanged", &RankIntVariable::VariableChanged, kPublic)
      .Field("_rank", &RankIntVariable::_rank, kPrivate)
      .Field("overflowPower", &RankIntVariable::overflowPower, kPublicAuthored)
      .Range(1, 10);
}

int RankIntVariable::GetLevelVariable(int level) const {
  level = std::max(level, 0);
  const int count = static_cast<int>(levelValues.size());
  if (level < count) return levelValues[level];
  // Counts the levels beyond the last entry, or beyond level 0 when the table is empty: with two
  // entries, level 3 is 2 steps.
  const int steps = count == 0 ? level : level - count + 1;
  // Unsigned arithmetic wraps like 32-bit two's complement instead of overflowing.
  const auto factor = static_cast<std::uint32_t>(static_cast<std::int32_t>(overflowPower));
  auto value = static_cast<std::uint32_t>(count == 0 ? 1 : levelValues.back());
  // Each step multiplies by 1 + factor: {3, 5} with factor 1 gives 5, 10, 20 at levels 1, 2, 3.
  for (int i = 0; i < steps; ++i) value += factor * value;
  return static_cast<std::int32_t>(value);
}
