#pragma once
#include <memory>

#include "platform/services/Haptics.h"

struct _SDL_GameController;

namespace platform {

/// The game controller the desktop backend has open, if any (shared with the haptics
/// backend, which must not outlive the controller's handle).
struct ControllerSlot {
  _SDL_GameController* controller = nullptr;
};

/// Haptic presets as a rumble of the connected game controller; without one (or when the
/// controller cannot rumble) nothing: a desktop has no motor, and a line per cut in the
/// log would drown what the log is for.
class ControllerHaptics final : public HapticBackend {
 public:
  explicit ControllerHaptics(std::shared_ptr<ControllerSlot> slot) : _slot(std::move(slot)) {}
  void Play(HapticPreset preset) override;

 private:
  std::shared_ptr<ControllerSlot> _slot;
};

}  // namespace platform
