/*
 * Limits how often haptic patterns play by comparing the precise game clock with the time of the
 * last one played.
 */
#include "framework/core/HapticManager.h"

#include "platform/core/Time.h"

PLATFORM_REGISTER_TYPE(Managers::HapticManager, "Managers::HapticManager") {
  using Managers::HapticManager;
  using namespace platform::reflect;
  type.Base<platform::Component>()
      .Field("minBreak", &HapticManager::minBreak, kAuthored)
      .Field("_lastHapticTime", &HapticManager::_lastHapticTime, kPrivate)
      .Field("showHaptic", &HapticManager::showHaptic, kPublicAuthored);
}

namespace Managers {

void HapticManager::Haptic(platform::HapticPreset presetType) {
  const double now = platform::Time::preciseTime();
  // A skipped call leaves the stored time alone, so frequent calls cannot prolong the pause.
  if (now - _lastHapticTime < minBreak) return;
  platform::Haptics::Play(presetType);
  _lastHapticTime = now;
}

}  // namespace Managers
