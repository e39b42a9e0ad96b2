/*
 * Plays a haptic preset as a browser vibration and falls back to the log when the browser does not
 * take it.
 */
#include "platform/backend/web/WebHaptics.h"

#include <emscripten/emscripten.h>

namespace platform {
namespace {

// True when the browser took the vibration.
EM_JS(int, VibrateFor, (int milliseconds), {
  if (typeof navigator != "object" || typeof navigator.vibrate != "function") return 0;
  return navigator.vibrate(milliseconds) ? 1 : 0;
});

}  // namespace

void WebHaptics::Play(HapticPreset preset) {
  const HapticPattern pattern = PatternOf(preset);
  // A zero duration skips the browser, since navigator.vibrate(0) stops a vibration instead of
  // starting one.
  if (pattern.durationMs > 0 && VibrateFor(pattern.durationMs)) return;
  _log.Play(preset);
}

}  // namespace platform
