/*
 * Both public entry points stop the routine held in `_lerp` before doing anything else, so an
 * older blend cannot overwrite a newer request. Both then go through ApplyTimeScale, which sets
 * the engine's scale and derives the physics step from the one captured in OnCreate.
 */
#include "framework/helpers/TimeScaleController.h"

#include "platform/core/Time.h"
#include "platform/math/Scalar.h"

PLATFORM_REGISTER_TYPE(Helpers::TimeScaleController, "Helpers::TimeScaleController") {
  using Helpers::TimeScaleController;
  type.Base<platform::Component>()
      .Field("_fixedDeltaTime", &TimeScaleController::_fixedDeltaTime, platform::reflect::kPrivate)
      .Operation("SetTimeScale", &TimeScaleController::SetTimeScale);
}

namespace Helpers {

void TimeScaleController::OnCreate() {
  _fixedDeltaTime = platform::Time::fixedDeltaTime();
}

void TimeScaleController::SetTimeScale(float scale) {
  StopRoutine(_lerp);
  ApplyTimeScale(scale);
}

void TimeScaleController::ApplyTimeScale(float scale) {
  platform::Time::timeScale(scale);
  const float applied = platform::Time::timeScale();
  // Scaling the stored step, not the current one, keeps repeated calls from compounding: 0.02 at
  // scale 0.5 gives 0.01 however often it is applied.
  if (applied > 0) platform::Time::fixedDeltaTime(_fixedDeltaTime * applied);
}

void TimeScaleController::LerpTimeScale(float scale, float duration) {
  StopRoutine(_lerp);
  // The negated test also sends a NaN duration down this path.
  if (!(duration > 0)) {
    ApplyTimeScale(scale);
    return;
  }
  _lerp = StartRoutine(LerpRoutine(platform::Time::timeScale(), scale, duration));
}

platform::Routine TimeScaleController::LerpRoutine(float from, float to, float duration) {
  float elapsed = 0;
  while (elapsed < duration) {
    co_await platform::NextFrame();
    elapsed += platform::Time::unscaledDeltaTime();
    // The clamp makes the last pass land exactly on `to` when a frame overshoots `duration`.
    ApplyTimeScale(platform::Lerp(from, to, platform::Clamp01(elapsed / duration)));
  }
}

}  // namespace Helpers
