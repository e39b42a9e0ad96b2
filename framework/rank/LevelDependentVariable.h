#pragma once
#include <vector>

#include "platform/reflect/Reflect.h"

/// A price curve authored inside a rank: explicit seed values for the first levels,
/// continued geometrically by `powerFactor`, with an optional top level.
struct LevelDependentVariable {
  PLATFORM_RECORD(LevelDependentVariable)

  /// Growth factor per level past the end of `seedValues`.
  float powerFactor = 1.15f;
  /// Values for levels 0 to n-1.
  std::vector<float> seedValues;
  /// Whether the track has a top level (`maxLevel`).
  bool hasMaxLevel = false;
  int maxLevel = 99;

  /// The curve value at `level`; logs "Level is higher than max level" and returns -1
  /// for a level above the top level. A negative level reads as level 0.
  float CalculateVariable(int level) const;
  /// True exactly when the track has a top level and `level` has reached it.
  bool IsMaxLevel(int level) const;
};
