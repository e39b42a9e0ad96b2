#pragma once
#include "framework/camera/TransformFollower.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Reflect.h"

namespace Utility {

/// A transform that follows a target (see Helpers::TransformFollower for the follow
/// step); rope particle cameras re-aim it when they activate.
class CameraPivot final : public Helpers::TransformFollower {
  PLATFORM_OBJECT(CameraPivot)
 public:
  /// Replaces the followed transform; the kept offset stays as measured.
  void SetAim(platform::Transform* value) { target = value; }
};

}  // namespace Utility
