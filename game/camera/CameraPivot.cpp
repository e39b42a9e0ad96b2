#include "game/camera/CameraPivot.h"

#include "framework/camera/FollowStep.h"

PLATFORM_REGISTER_TYPE(Utility::CameraPivot, "Utility::CameraPivot") {
  using Utility::CameraPivot;
  type.Base<platform::Component>()
      .Field("target", &CameraPivot::target)
      .Field("followPosition", &CameraPivot::followPosition)
      .Field("preserveOffset", &CameraPivot::preserveOffset)
      .Field("followPositionWithLerp", &CameraPivot::followPositionWithLerp)
      .Field("followPosX", &CameraPivot::followPosX)
      .Field("followPosY", &CameraPivot::followPosY)
      .Field("followPosZ", &CameraPivot::followPosZ)
      .Field("followPositionOffset", &CameraPivot::followPositionOffset)
      .Field("followPositionLerpSpeed", &CameraPivot::followPositionLerpSpeed)
      .Field("followRotation", &CameraPivot::followRotation)
      .Field("followRotationWithLerp", &CameraPivot::followRotationWithLerp)
      .Field("followRotationLerpSpeed", &CameraPivot::followRotationLerpSpeed)
      .Field("updateMethod", &CameraPivot::updateMethod);
}

namespace Utility {

using Core::Enums::UpdateMethod;

void CameraPivot::OnCreate() {
  Helpers::MeasureFollowOffset(*this);
}

void CameraPivot::Update() {
  Helpers::FollowOnTick(*this, UpdateMethod::Update);
}

void CameraPivot::LateUpdate() {
  Helpers::FollowOnTick(*this, UpdateMethod::LateUpdate);
}

void CameraPivot::FixedUpdate() {
  Helpers::FollowOnTick(*this, UpdateMethod::FixedUpdate);
}

}  // namespace Utility
