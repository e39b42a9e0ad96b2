#pragma once
#include "framework/ui/TextController.h"
#include "platform/core/AuthoredEvent.h"

namespace Helpers {

/// Counts `duration` whole seconds down in scaled time, showing the seconds left
/// rounded up, and invokes onCountDownFinished once on reaching zero. A duration of 0
/// or less never runs.
class CountDownUI final : public platform::Component {
  PLATFORM_OBJECT(CountDownUI)
 public:
  /// Seconds to count down.
  int duration = 0;
  platform::AuthoredEvent<> onCountDownFinished;

  /// Adds the TextController it writes through and arms the counter.
  void Start() override;
  void Update() override;

 private:
  platform::Ref<Core::UI::TextController> _textController;
  float _counter = 0;
};

}  // namespace Helpers
