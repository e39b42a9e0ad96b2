/*
 * Moves and turns a transform towards its target on one chosen tick. OnCreate measures the offset
 * once; after that the three tick methods each compare updateMethod with their own tick, so at
 * most one of them reaches Follow, which reads the target's current pose and writes the position
 * before the rotation.
 */
#include "framework/camera/TransformFollower.h"

#include "platform/core/Time.h"
#include "platform/math/Math.h"

PLATFORM_REGISTER_TYPE(Helpers::TransformFollower, "Helpers::TransformFollower") {
  using Helpers::TransformFollower;
  type.Base<platform::Component>()
      .Field("target", &TransformFollower::target)
      .Field("followPosition", &TransformFollower::followPosition)
      .Field("preserveOffset", &TransformFollower::preserveOffset)
      .Field("followPositionWithLerp", &TransformFollower::followPositionWithLerp)
      .Field("followPosX", &TransformFollower::followPosX)
      .Field("followPosY", &TransformFollower::followPosY)
      .Field("followPosZ", &TransformFollower::followPosZ)
      .Field("followPositionOffset", &TransformFollower::followPositionOffset)
      .Field("followPositionLerpSpeed", &TransformFollower::followPositionLerpSpeed)
      .Field("followRotation", &TransformFollower::followRotation)
      .Field("followRotationWithLerp", &TransformFollower::followRotationWithLerp)
      .Field("followRotationLerpSpeed", &TransformFollower::followRotationLerpSpeed)
      .Field("updateMethod", &TransformFollower::updateMethod);
}

namespace Helpers {

using Core::Enums::UpdateMethod;

void TransformFollower::OnCreate() {
  // A follower made in code gets its target afterwards; its offset stays as set.
  if (!target) return;
  // A plain difference of positions, taken even when preserveOffset is off; a target that turns
  // does not swing it around.
  followPositionOffset = transform()->position() - target->position();
}

void TransformFollower::Update() {
  if (updateMethod == UpdateMethod::Update) Follow(platform::Time::deltaTime());
}

void TransformFollower::LateUpdate() {
  if (updateMethod == UpdateMethod::LateUpdate) Follow(platform::Time::deltaTime());
}

void TransformFollower::FixedUpdate() {
  if (updateMethod == UpdateMethod::FixedUpdate) Follow(platform::Time::fixedDeltaTime());
}

void TransformFollower::Follow(float dt) {
  if (!target) return;
  platform::Transform* self = transform();
  if (followPosition) {
    const platform::Vec3 own = self->position();
    const platform::Vec3 aimed = target->position();
    const bool followed[3] = {followPosX, followPosY, followPosZ};
    // Starting from the own position leaves unfollowed axes unchanged, with smoothing too, since
    // their difference is zero.
    platform::Vec3 wanted = own;
    for (int axis = 0; axis < 3; ++axis) {
      if (!followed[axis]) continue;
      wanted[axis] = aimed[axis] + (preserveOffset ? followPositionOffset[axis] : 0.0f);
    }
    if (followPositionWithLerp) {
      // A speed of 5 with dt 0.02 covers 0.1 of the remaining way; with dt 0.5 the product 2.5 is
      // clamped to 1, which lands on the wanted position instead of overshooting. At the default
      // speed of 0 a smoothed follower does not move.
      const float t = platform::Clamp01(followPositionLerpSpeed * dt);
      wanted = own + (wanted - own) * t;
    }
    self->position(wanted);
  }
  if (followRotation) {
    if (followRotationWithLerp) {
      const float t = platform::Clamp01(followRotationLerpSpeed * dt);
      self->rotation(platform::Nlerp(self->rotation(), target->rotation(), t));
    } else {
      self->rotation(target->rotation());
    }
  }
}

}  // namespace Helpers
