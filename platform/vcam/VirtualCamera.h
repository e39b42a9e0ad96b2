#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Reflect.h"

namespace platform {

/// How a follow offset is read: along the world axes, or turned with the target.
enum class OffsetSpace { World = 0, TargetLocal = 1 };

/// The body of a virtual camera: it sits at its follow target plus followOffset.
class CameraFollowOffset final : public Component {
  PLATFORM_OBJECT(CameraFollowOffset)
 public:
  Vec3 followOffset{0.0f, 0.0f, -10.0f};
  OffsetSpace space = OffsetSpace::World;
};

/// The aim of a virtual camera: it faces its look-at target plus trackedObjectOffset.
class CameraAim final : public Component {
  PLATFORM_OBJECT(CameraAim)
 public:
  Vec3 trackedObjectOffset{0.0f};
};

/// A candidate view for the camera brain. While live it places its own transform
/// each frame (before the brain reads it): at the follow target plus the body's
/// offset when it has a follow target and a CameraFollowOffset on its object, facing
/// the look-at target plus the aim's offset when it has a look-at target (and a
/// CameraAim for the offset). The brain shows the live camera of highest priority;
/// among equals, the one made live most recently.
class VirtualCamera final : public Component {
  PLATFORM_OBJECT(VirtualCamera)
 public:
  int priority() const { return _priority; }
  void priority(int value) { _priority = value; }
  Transform* follow() const { return _follow.Get(); }
  void follow(Transform* target) { _follow = target; }
  Transform* lookAt() const { return _lookAt.Get(); }
  void lookAt(Transform* target) { _lookAt = target; }
  float fieldOfView() const { return _fieldOfView; }
  void fieldOfView(float degrees) { _fieldOfView = degrees; }

  /// The body and aim components on this object (nullptr when absent).
  CameraFollowOffset* body() const { return GetComponent<CameraFollowOffset>(); }
  CameraAim* aim() const { return GetComponent<CameraAim>(); }

  /// Places the transform from the targets (see the class comment).
  void UpdatePose();
  /// Order in which cameras became live; larger is more recent.
  std::uint64_t activationStamp() const { return _activationStamp; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  int _priority = 10;
  Ref<Transform> _follow;
  Ref<Transform> _lookAt;
  float _fieldOfView = 60;
  std::uint64_t _activationStamp = 0;
};

}  // namespace platform
