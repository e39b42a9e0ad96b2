/*
 * Points cameras at one rope particle by way of a tracker transform: Activate aims the cameras at
 * the tracker and selects this status, and Update moves the tracker with the particle while that
 * status is current.
 */
#include "game/camera/RopeParticleCam.h"

#include "game/camera/CameraPivot.h"

PLATFORM_REGISTER_TYPE(Utility::RopeParticleCam, "Utility::RopeParticleCam") {
  using Utility::RopeParticleCam;
  type.Base<platform::Component>()
      .Field("rope", &RopeParticleCam::rope)
      .Field("follower", &RopeParticleCam::follower)
      .Field("particleTracker", &RopeParticleCam::particleTracker)
      .Field("particleIndex", &RopeParticleCam::particleIndex)
      .Field("cameraStatus", &RopeParticleCam::cameraStatus)
      .Field("gizmoRadius", &RopeParticleCam::gizmoRadius);
}

namespace Utility {

platform::Vec3 RopeParticleCam::TrackedParticlePosition() const {
  if (!particleTracker || !rope) return platform::Vec3(0.0f);
  const int count = rope->particleCount();
  // Counted back from the count, 0 names the slot past the last particle: nothing.
  if (particleIndex <= 0 || particleIndex >= count) return platform::Vec3(0.0f);
  // With 40 particles, index 1 reads slot 39 and index 39 reads slot 1.
  return rope->GetParticlePosition(count - particleIndex);
}

void RopeParticleCam::Activate() {
  if (follower) follower->SetAim(particleTracker.Get());
  RopeCameraManager* manager = RopeCameraManager::Instance();
  if (!manager) return;
  // Targets are set before the status, so the selected cameras already have their tracker when the
  // switch comes.
  manager->SetFollowTarget(cameraStatus, particleTracker.Get());
  manager->SetLookAtTarget(cameraStatus, particleTracker.Get());
  manager->SetCameraStatus(cameraStatus);
}

void RopeParticleCam::Update() {
  const RopeCameraManager* manager = RopeCameraManager::Instance();
  if (!manager || manager->CurrentStatus() != cameraStatus || !particleTracker) return;
  // Without a rope or a valid index the position is the origin, and the tracker goes there.
  particleTracker->position(TrackedParticlePosition());
}

}  // namespace Utility
