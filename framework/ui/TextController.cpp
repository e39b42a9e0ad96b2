/*
 * Joins prefix, text and suffix into the scene object's text display, looking that display up on
 * the first update and keeping it for later ones.
 */
#include "framework/ui/TextController.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

PLATFORM_REGISTER_TYPE(Core::UI::TextController, "Core::UI::TextController") {
  using Core::UI::TextController;
  using namespace platform::reflect;
  type.Base<platform::Component>()
      .Field("prefix", &TextController::prefix, kPublicAuthored)
      .Field("suffix", &TextController::suffix, kPublicAuthored)
      .Field("_textUI", &TextController::_textUI, kPrivate)
      .Field("_initialized", &TextController::_initialized, kPrivate)
      .Operation("UpdateText", &TextController::UpdateText);
}

namespace Core::UI {

void TextController::Initialize() {
  if (_initialized) return;
  _textUI = GetComponent<platform::Text>();
  // Set even when the lookup found nothing, so a missing display is searched for and reported here
  // once, while UpdateText logs its own error on every call.
  _initialized = true;
  if (!_textUI) platform::Log::Error("There is no text component attached to this object");
}

void TextController::UpdateText(std::string text) {
  Initialize();
  if (platform::Text* display = _textUI.Get()) {
    display->text = prefix + text + suffix;
    return;
  }
  platform::Log::Error("There are no any text component on this object!");
}

}  // namespace Core::UI
