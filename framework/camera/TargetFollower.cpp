#include "framework/camera/TargetFollower.h"

#include "framework/camera/FollowStep.h"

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
  MeasureFollowOffset(*this);
}

void TargetFollower::Update() {
  FollowOnTick(*this, UpdateMethod::Update);
}

void TargetFollower::LateUpdate() {
  FollowOnTick(*this, UpdateMethod::LateUpdate);
}

void TargetFollower::FixedUpdate() {
  FollowOnTick(*this, UpdateMethod::FixedUpdate);
}

}  // namespace Helpers
