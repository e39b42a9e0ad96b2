#pragma once
#include "framework/rank/RankVariable.h"

/// An int that follows a rank; past its table, each level adds the value times
/// `overflowPower` truncated to an integer (so the default 1.15 doubles it), starting
/// from the last value (from 1 when the table is empty).
class RankIntVariable final : public RankVariable<int> {
  PLATFORM_OBJECT(RankIntVariable)
 public:
  float overflowPower = 1.15f;

  int GetLevelVariable(int level) const override;
};
