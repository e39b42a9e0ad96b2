#pragma once
#include "framework/core/UpdateMethod.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Types.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// Makes its transform follow `target`: the position per axis (optionally keeping the
/// offset measured at creation, and smoothed), then the rotation (copied or smoothed),
/// on the tick `updateMethod` names. Without a target it does nothing. The base of the
/// framework's target follower and the game's camera pivot, which differ only in what
/// they let others change.
class TransformFollower : public platform::Component {
  PLATFORM_OBJECT(TransformFollower)
 public:
  /// What is followed.
  platform::Ref<platform::Transform> target;
  bool followPosition = false;
  /// Adds followPositionOffset on the followed axes.
  bool preserveOffset = false;
  /// Approaches the followed position at followPositionLerpSpeed per second.
  bool followPositionWithLerp = false;
  bool followPosX = true;
  bool followPosY = true;
  bool followPosZ = true;
  /// Own position minus the target's, measured at creation when a target is set.
  platform::Vec3 followPositionOffset{0.0f};
  float followPositionLerpSpeed = 0;
  bool followRotation = false;
  /// Approaches the target's rotation at followRotationLerpSpeed per second.
  bool followRotationWithLerp = false;
  float followRotationLerpSpeed = 0;
  /// The tick that drives the follow step.
  Core::Enums::UpdateMethod updateMethod = Core::Enums::UpdateMethod::Update;

  /// The followed transform (its `target`).
  platform::Transform* Aim() const { return target.Get(); }

  void OnCreate() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 protected:
  TransformFollower() = default;

 private:
  /// One follow step over `dt` seconds.
  void Follow(float dt);
};

}  // namespace Helpers
