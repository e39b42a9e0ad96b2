#pragma once
#include <limits>

#include "framework/core/Singleton.h"
#include "platform/reflect/Reflect.h"
#include "platform/services/Haptics.h"

namespace Managers {

/// Plays haptic presets with a minimum pause of game time between two patterns.
class HapticManager final : public Singleton<HapticManager> {
  PLATFORM_OBJECT(HapticManager)
 public:
  /// Minimum game-clock seconds between two patterns.
  float minBreak = 0;
  /// Has no effect.
  bool showHaptic = false;

  /// Plays `presetType` unless less than minBreak of game time passed since the last one.
  void Haptic(platform::HapticPreset presetType);

 private:
  // Double: single-precision game times lose the difference of nearby instants.
  double _lastHapticTime = -std::numeric_limits<double>::infinity();
};

}  // namespace Managers
