#pragma once
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// Changes the game's time scale and keeps the physics step in proportion, so that
/// physics runs the same number of steps per second of scaled time.
class TimeScaleController final : public platform::Component {
  PLATFORM_OBJECT(TimeScaleController)
 public:
  /// Sets the time scale, then the physics step to the step stored at creation times
  /// the scale as it reads back. At scale 0 the step is left as it is (no step runs
  /// while time stands still). Stops a running LerpTimeScale.
  void SetTimeScale(float scale);
  /// Moves the time scale linearly to `scale` over `duration` seconds of real time
  /// (a paused game still gets there), keeping the physics step in proportion each
  /// frame. A duration of 0 or less sets it at once.
  void LerpTimeScale(float scale, float duration);

  float storedFixedDeltaTime() const { return _fixedDeltaTime; }

  void OnCreate() override;

 private:
  void ApplyTimeScale(float scale);
  platform::Routine LerpRoutine(float from, float to, float duration);

  float _fixedDeltaTime = 0.02f;
  platform::RoutineHandle _lerp;
};

}  // namespace Helpers
