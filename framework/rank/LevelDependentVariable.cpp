#include "framework/rank/LevelDependentVariable.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

PLATFORM_REGISTER_TYPE(LevelDependentVariable, "LevelDependentVariable") {
  type.Field("powerFactor", &LevelDependentVariable::powerFactor)
      .Field("seedValues", &LevelDependentVariable::seedValues)
      .Field("hasMaxLevel", &LevelDependentVariable::hasMaxLevel)
      .Field("maxLevel", &LevelDependentVariable::maxLevel);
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
