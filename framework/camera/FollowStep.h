#pragma once
#include "framework/core/UpdateMethod.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace Helpers {

// The follow behaviour shared by components that carry the follower's fields (`target`,
// `followPosition`, `preserveOffset`, `followPos{X,Y,Z}`, `followPositionOffset`, the
// smoothing flags and rates, `updateMethod`): the framework's target follower and the
// game's camera pivot.

/// Measures the kept offset (own position minus the target's); does nothing without a
/// target, so a follower made in code keeps the offset it was given.
template <class Follower>
void MeasureFollowOffset(Follower& follower) {
  if (!follower.target) return;
  follower.followPositionOffset = follower.transform()->position() - follower.target->position();
}

/// One follow step over `dt` seconds: the position on the followed axes (plus the kept
/// offset there, smoothed when asked), then the rotation (copied or smoothed). Nothing
/// happens without a target.
template <class Follower>
void FollowStep(Follower& follower, float dt) {
  if (!follower.target) return;
  platform::Transform* self = follower.transform();
  const platform::Transform& target = *follower.target;
  if (follower.followPosition) {
    const platform::Vec3 own = self->position();
    const platform::Vec3 aimed = target.position();
    const bool followed[3] = {follower.followPosX, follower.followPosY, follower.followPosZ};
    platform::Vec3 wanted = own;
    for (int axis = 0; axis < 3; ++axis) {
      if (!followed[axis]) continue;
      wanted[axis] =
          aimed[axis] + (follower.preserveOffset ? follower.followPositionOffset[axis] : 0.0f);
    }
    if (follower.followPositionWithLerp) {
      const float t = platform::Clamp01(follower.followPositionLerpSpeed * dt);
      wanted = own + (wanted - own) * t;
    }
    self->position(wanted);
  }
  if (follower.followRotation) {
    if (follower.followRotationWithLerp) {
      const float t = platform::Clamp01(follower.followRotationLerpSpeed * dt);
      self->rotation(platform::Nlerp(self->rotation(), target.rotation(), t));
    } else {
      self->rotation(target.rotation());
    }
  }
}

/// Runs the follow step when `tick` is the follower's `updateMethod`: with the frame
/// time for the frame ticks, with the physics step for the fixed one.
template <class Follower>
void FollowOnTick(Follower& follower, Core::Enums::UpdateMethod tick) {
  if (follower.updateMethod != tick) return;
  const bool fixed = tick == Core::Enums::UpdateMethod::FixedUpdate;
  FollowStep(follower, fixed ? platform::Time::fixedDeltaTime() : platform::Time::deltaTime());
}

}  // namespace Helpers
