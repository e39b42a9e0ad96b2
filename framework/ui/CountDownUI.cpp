/*
 * Runs a per-frame countdown whose only state is the remaining time: Start loads it, and Update
 * lowers it, reports the end and rewrites the text.
 */
#include "framework/ui/CountDownUI.h"

#include <cmath>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

PLATFORM_REGISTER_TYPE(Helpers::CountDownUI, "Helpers::CountDownUI") {
  using Helpers::CountDownUI;
  using namespace platform::reflect;
  type.Base<platform::Component>()
      .Field("_textController", &CountDownUI::_textController, kPrivate)
      .Field("duration", &CountDownUI::duration, kPublicAuthored)
      .Field("_counter", &CountDownUI::_counter, kPrivate)
      .Field("onCountDownFinished", &CountDownUI::onCountDownFinished, kPublicAuthored);
}

namespace Helpers {

void CountDownUI::Start() {
  _textController = sceneObject()->AddComponent<Core::UI::TextController>();
  _counter = static_cast<float>(duration);
}

void CountDownUI::Update() {
  // A spent counter stops here, which keeps the finish event from repeating each frame.
  if (_counter <= 0) return;
  _counter -= platform::Time::deltaTime();
  if (_counter <= 0) {
    // Removes the overshoot of the last frame, so the text written after the event is 0.
    _counter = 0;
    onCountDownFinished.Invoke();
  }
  if (_textController) {
    // 2.3 seconds left shows as 3.
    _textController->UpdateText(std::to_string(static_cast<int>(std::ceil(_counter))));
  }
}

}  // namespace Helpers
