#pragma once
#include <cstdint>

#include "game/camera/RopeCameraManager.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Reflect.h"
#include "platform/rope/Rope.h"

namespace Utility {

class CameraPivot;

/// Keeps a tracker transform on one particle of a rope, counted back from the rope's
/// particle count, while the rope camera manager's status is this camera's; Activate()
/// makes the cameras of that status follow and look at the tracker and switches to it.
class RopeParticleCam final : public platform::Component {
  PLATFORM_OBJECT(RopeParticleCam)
 public:
  /// The rope whose particle is tracked.
  platform::Ref<platform::Rope> rope;
  /// Pointed at the tracker on activation.
  platform::Ref<CameraPivot> follower;
  /// Moved onto the tracked particle each frame while this camera's status is current.
  platform::Ref<platform::Transform> particleTracker;
  /// 1 tracks the particle at (count - 1); values of 0 or below and of the count or
  /// more track nothing.
  std::int32_t particleIndex = 0;
  /// The status whose cameras use this tracker.
  RopeCameraManager::CameraStatus cameraStatus = RopeCameraManager::CameraStatus::StartCamera;
  /// Radius of the marker a scene view draws at the tracked particle.
  float gizmoRadius = 0.1f;

  /// The world position of the tracked particle: particle (count - particleIndex) of the
  /// rope, or the zero vector without a tracker or rope or when that index is not a
  /// particle.
  platform::Vec3 TrackedParticlePosition() const;
  /// Points the follower at the tracker, makes it the follow and look-at target of the
  /// cameras of this status, and switches the manager (found with Instance) to it.
  void Activate();

  void Update() override;
};

}  // namespace Utility
