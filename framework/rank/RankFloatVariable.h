#pragma once
#include "framework/rank/RankVariable.h"

/// A float that follows a rank; past its table it grows geometrically from the last
/// value (from 1 when the table is empty) by `overflowPower` per level.
class RankFloatVariable final : public RankVariable<float> {
  PLATFORM_OBJECT(RankFloatVariable)
 public:
  float overflowPower = 1.15f;

  float GetLevelVariable(int level) const override;
};
