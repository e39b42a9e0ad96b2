#pragma once
#include "framework/rank/RankVariable.h"
#include "platform/math/Types.h"

namespace Utility {

/// A two-float vector that follows a rank; past its table each component grows
/// geometrically from the last value by `overflowPower` per level. An empty table
/// yields (0, 0) at every level.
class RankVector2Variable final : public RankVariable<platform::Vec2> {
  PLATFORM_OBJECT(RankVector2Variable)
 public:
  float overflowPower = 1.15f;

  platform::Vec2 GetLevelVariable(int level) const override;
};

}  // namespace Utility
