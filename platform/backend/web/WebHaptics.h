#pragma once
#include "platform/services/Haptics.h"

namespace platform {

/// Haptic presets in the browser: a vibration of the preset's length where the browser
/// offers one (phones), one information line otherwise (desktops, and browsers that
/// refuse vibration before the user touched the page).
class WebHaptics final : public HapticBackend {
 public:
  void Play(HapticPreset preset) override;

 private:
  LogHapticBackend _log;
};

}  // namespace platform
