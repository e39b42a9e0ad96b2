#pragma once
#include "framework/core/HapticManager.h"
#include "framework/helpers/BaseTrigger.h"
#include "platform/services/Haptics.h"

namespace ActionTriggers {

/// Plays a haptic preset through the HapticManager (which rate-limits pulses) each
/// time its named event is raised.
class HapticTrigger final : public BaseTrigger {
  PLATFORM_OBJECT(HapticTrigger)
 public:
  platform::HapticPreset presetType = platform::HapticPreset::Selection;

  /// Connects (BaseTrigger), then finds the HapticManager with Request().
  void Start() override;

 protected:
  void Trigger() override;

 private:
  platform::Ref<Managers::HapticManager> _hapticManager;
};

}  // namespace ActionTriggers
