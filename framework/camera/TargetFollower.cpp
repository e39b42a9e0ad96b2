#include "framework/camera/TargetFollower.h"

#include "platform/core/Time.h"
#include "platform/math/Math.h"

PLATFORM_REGISTER_TYPE(Helpers::TargetFollower, "Helpers::TargetFollower") {
  using Helpers::TargetFollower;
  type.Base<platform::Component>()
      .Field("target", &TargetFollower::target)
      .Field("followPosition", &TargetFollower::followPosition)
      .Field("preserveOffset", &TargetFollower::preserveOffset)
      .Field("followPositionWithLerp", &TargetFollower::followPositionWithLerp)
      .Field("followPosX", &TargetFollower::followPosX)
      .Field("followPosY", &TargetFollower::followPosY)
      .Field("followPosZ", &TargetFollower::followPosZ)
      .Field("followPositionOffset", &TargetFollower::followPositionOffset)
      .Field("followPositionLerpSpeed", &TargetFollower::followPositionLerpSpeed)
      .Field("followRotation", &TargetFollower::followRotation)
      .Field("followRotationWithLerp", &TargetFollower::followRotationWithLerp)
      .Field("followRotationLerpSpeed", &TargetFollower::followRotationLerpSpeed)
      .Field("updateMethod", &TargetFollower::updateMethod);
}

namespace Helpers {

using Core::Enums::UpdateMethod;

void TargetFollower::OnCreate() {
  // A follower made in code gets its target afterwards; its offset stays as set.
  if (!target) return;
  followPositionOffset = transform()->position() - target->position();
}

void TargetFollower::Update() {
  if (updateMethod == UpdateMethod::Update) Follow(platform::Time::deltaTime());
}

void TargetFollower::LateUpdate() {
  if (updateMethod == UpdateMethod::LateUpdate) Follow(platform::Time::deltaTime());
}

void TargetFollower::FixedUpdate() {
  if (updateMethod == UpdateMethod::FixedUpdate) Follow(platform::Time::fixedDeltaTime());
}

void TargetFollower::Follow(float dt) {
  if (!target) return;
  platform::Transform* self = transform();
  if (followPosition) {
    const platform::Vec3 own = self->position();
    const platform::Vec3 aimed = target->position();
    const bool followed[3] = {followPosX, followPosY, followPosZ};
    platform::Vec3 wanted = own;
    for (int axis = 0; axis < 3; ++axis) {
      if (!followed[axis]) continue;
      wanted[axis] = aimed[axis] + (preserveOffset ? followPositionOffset[axis] : 0.0f);
    }
    if (followPositionWithLerp) {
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
