/*
 * Holds on to a HapticManager from Start and passes it the authored preset at each Trigger.
 */
#include "framework/helpers/HapticTrigger.h"

PLATFORM_REGISTER_TYPE(ActionTriggers::HapticTrigger, "ActionTriggers::HapticTrigger") {
  using ActionTriggers::HapticTrigger;
  type.Base<ActionTriggers::BaseTrigger>()
      .Field("_hapticManager", &HapticTrigger::_hapticManager, platform::reflect::kPrivate)
      .Field("presetType", &HapticTrigger::presetType);
}

namespace ActionTriggers {

void HapticTrigger::Start() {
  BaseTrigger::Start();
  _hapticManager = Managers::HapticManager::Request();
}

void HapticTrigger::Trigger() {
  // The reference is looked up at each call, so without a manager the trigger does nothing.
  if (Managers::HapticManager* manager = _hapticManager.Get()) manager->Haptic(presetType);
}

}  // namespace ActionTriggers
