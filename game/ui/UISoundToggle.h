#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace UI {

/// The mute button: each click flips the sound on or off, kept in the preference
/// "sound_muted" (1 muted, 0 not; absent: not), which is applied when it starts, so a
/// muted player stays muted in the next run. `label` shows `onText` or `offText`.
class UISoundToggle final : public platform::Component {
  PLATFORM_OBJECT(UISoundToggle)
 public:
  static constexpr const char* kMutedKey = "sound_muted";

  /// The clickable control; when unset, the first one on this object or below.
  platform::Ref<platform::Button> button;
  platform::Ref<platform::Text> label;
  std::string onText = "Sound on";
  std::string offText = "Muted";

  void Toggle();

  void Start() override;

 private:
  void Refresh();
};

}  // namespace UI
