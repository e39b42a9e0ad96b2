#pragma once
#include "framework/camera/TransformFollower.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// The framework's follower (see TransformFollower): its target is authored, and Aim()
/// reads it.
class TargetFollower final : public TransformFollower {
  PLATFORM_OBJECT(TargetFollower)
};

}  // namespace Helpers
