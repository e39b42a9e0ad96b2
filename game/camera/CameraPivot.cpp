/*
 * Registers CameraPivot with its follower base, adding no fields of its own.
 */
#include "game/camera/CameraPivot.h"

PLATFORM_REGISTER_TYPE(Utility::CameraPivot, "Utility::CameraPivot") {
  type.Base<Helpers::TransformFollower>();
}
