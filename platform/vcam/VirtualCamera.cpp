/*
 * Joins a virtual camera to the registry while it is enabled and works out its transform from its
 * targets when the brain asks. Position and rotation are independent options: a missing target
 * leaves that part of the transform as it was, so a camera may also be placed by hand or by other
 * code.
 */
#include "platform/vcam/VirtualCamera.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/vcam/CameraBrain.h"

namespace platform {

PLATFORM_REGISTER_TYPE(CameraFollowOffset, "platform::CameraFollowOffset") {
  type.Base<Component>()
      .Field("followOffset", &CameraFollowOffset::followOffset)
      .Field("space", &CameraFollowOffset::space);
}
PLATFORM_REGISTER_TYPE(CameraAim, "platform::CameraAim") {
  type.Base<Component>().Field("trackedObjectOffset", &CameraAim::trackedObjectOffset);
}
PLATFORM_REGISTER_TYPE(VirtualCamera, "platform::VirtualCamera") {
  type.Base<Component>()
      .Field("priority", &VirtualCamera::_priority, reflect::kAuthored)
      .Field("follow", &VirtualCamera::_follow, reflect::kAuthored)
      .Field("lookAt", &VirtualCamera::_lookAt, reflect::kAuthored)
      .Field("fieldOfView", &VirtualCamera::_fieldOfView, reflect::kAuthored);
}

void VirtualCamera::OnEnable() {
  VirtualCameraSystem& system = VirtualCameraSystem::Get();
  // A fresh stamp at each enable makes a camera that is switched off and on again the most recent
  // among equal priorities.
  _activationStamp = system.NextStamp();
  system.Register(*this);
}

void VirtualCamera::OnDisable() {
  if (VirtualCameraSystem* system = VirtualCameraSystem::Find()) system->Unregister(*this);
}

void VirtualCamera::UpdatePose() {
  Transform* pose = transform();
  // A follow target alone moves nothing; the offset component must be present too.
  if (const Transform* target = follow()) {
    if (const CameraFollowOffset* offset = body()) {
      // For a target turned 180 degrees about the y axis, an offset of (0, 0, -10) stays so in
      // World space but becomes (0, 0, 10) in TargetLocal.
      const Vec3 along = offset->space == OffsetSpace::World
                             ? offset->followOffset
                             : target->rotation() * offset->followOffset;
      pose->position(target->position() + along);
    }
  }
  if (const Transform* target = lookAt()) {
    const CameraAim* aimer = aim();
    const Vec3 point = target->position() + (aimer ? aimer->trackedObjectOffset : Vec3(0.0f));
    // Uses the position just set above, so following has to come before aiming; otherwise the
    // camera would face along last frame's line.
    const Vec3 direction = point - pose->position();
    // A target at the camera's own place gives no direction; keep the rotation.
    if (SqrMagnitude(direction) > kVecEqualSqr) pose->rotation(LookRotation(direction));
  }
}

}  // namespace platform

PLATFORM_REGISTER_ENUM(platform::OffsetSpace, "platform::OffsetSpace",
                       {"World", platform::OffsetSpace::World},
                       {"TargetLocal", platform::OffsetSpace::TargetLocal});
