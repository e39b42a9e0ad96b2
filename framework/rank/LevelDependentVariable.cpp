#include "framework/rank/LevelDependentVariable.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

PLATFORM_REGISTER_TYPE(LevelDependentVariable, "LevelDependentVariable") {
  // Wide enough for any tuning, narrow enough that a curve cannot overflow a float within
  // the levels a player reaches.
  type.Field("powerFactor", &LevelDependentVariable::powerFactor)
      .Range(1, 10)
      .Field("seedValues", &LevelDependentVariable::seedValues)
      .Range(0, 1e9)
      .Field("hasMaxLevel", &LevelDependentVariable::hasMaxLevel)
      .Field("maxLevel", &LevelDependentVariable::maxLevel)
      .Range(0, 1000000);
}

float LevelDependentVariable::CalculateVariable(int level) const {
  if (hasMaxLevel && level > maxLevel) {
    platform::Log::Error("Level is higher than max level");
    return -1.0f;
  }
  // Only a hand-edited store can hold a negative level; it must not index the table.
  level = std::max(level, 0);
  const int seedCount = static_cast<int>(seedValues.size());
  if (level < seedCount) return seedValues[level];
  if (seedCount == 0) return std::pow(powerFactor, static_cast<float>(level));
  return seedValues.back() * std::pow(powerFactor, static_cast<float>(level - seedCount + 1));
}

bool LevelDependentVariable::IsMaxLevel(int level) const {
  return hasMaxLevel && level >= maxLevel;
}
