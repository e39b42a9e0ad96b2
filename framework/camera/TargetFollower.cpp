/*
 * Registers the follower for reflection with TransformFollower as its base, adding no fields.
 */
#include "framework/camera/TargetFollower.h"

PLATFORM_REGISTER_TYPE(Helpers::TargetFollower, "Helpers::TargetFollower") {
  type.Base<Helpers::TransformFollower>();
}
