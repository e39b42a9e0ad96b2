/*
 * Turns a haptic preset into one SDL rumble on the controller found in the shared slot at that
 * moment.
 */
#include "platform/backend/desktop/ControllerHaptics.h"

#include <SDL.h>

namespace platform {

void ControllerHaptics::Play(HapticPreset preset) {
  if (!_slot->controller) return;
  const HapticPattern pattern = PatternOf(preset);
  // Scales a strength of 0 to 1 to SDL's 16-bit range: 0.5 becomes 32767.
  auto strength = [](float value) { return static_cast<Uint16>(value * 65535.0f); };
  SDL_GameControllerRumble(_slot->controller, strength(pattern.lowFrequency),
                           strength(pattern.highFrequency),
                           static_cast<Uint32>(pattern.durationMs));
}

}  // namespace platform
