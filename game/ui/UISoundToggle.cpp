/*
 * Keeps the mute state, the stored preference and the label in step. Start applies the stored
 * value before drawing; Toggle flips the live audio state, saves it and redraws. Refresh reads the
 * audio state itself, so there is no second copy here to fall out of step.
 */
#include "game/ui/UISoundToggle.h"

#include "platform/prefs/Prefs.h"
#include "platform/services/Audio.h"

PLATFORM_REGISTER_TYPE(UI::UISoundToggle, "UI::UISoundToggle") {
  using UI::UISoundToggle;
  type.Base<platform::Component>()
      .Field("button", &UISoundToggle::button)
      .Field("label", &UISoundToggle::label)
      .Field("onText", &UISoundToggle::onText)
      .Field("offText", &UISoundToggle::offText)
      .Operation("Toggle", &UISoundToggle::Toggle);
}

namespace UI {

void UISoundToggle::Start() {
  // Any stored value other than 1 counts as not muted.
  platform::Audio::Muted(platform::Prefs::GetInt(kMutedKey, 0) == 1);
  if (!button) button = sceneObject()->GetComponentInChildren<platform::Button>();
  if (button) Subscribe(button->onClick.listeners(), [this] { Toggle(); });
  Refresh();
}

void UISoundToggle::Toggle() {
  const bool muted = !platform::Audio::Muted();
  platform::Prefs::SetInt(kMutedKey, muted ? 1 : 0);
  platform::Audio::Muted(muted);
  Refresh();
}

void UISoundToggle::Refresh() {
  if (platform::Text* text = label.Get()) text->text = platform::Audio::Muted() ? offText : onText;
}

}  // namespace UI
