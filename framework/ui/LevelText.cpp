/*
 * Keeps a text equal to the current level number. Start needs the CoreManager for the first value,
 * and later values arrive through the hub's event.
 */
#include "framework/ui/LevelText.h"

#include <string>

#include "framework/core/ActionManager.h"

PLATFORM_REGISTER_TYPE(UI::LevelText, "UI::LevelText") {
  type.Base<Core::UI::TextController>().Field("_coreManager", &UI::LevelText::_coreManager,
                                              platform::reflect::kPrivate);
}

namespace UI {

void LevelText::Start() {
  _coreManager = Managers::CoreManager::Request();
  if (!_coreManager) return;
  if (Managers::ActionManager* hub = Managers::ActionManager::Instance()) {
    Subscribe(hub->OnLevelChanged, [this](int level) { LevelIsChanged(level); });
  }
  // Fills the text at once instead of waiting for a change; a stored level of 0 shows as "1".
  LevelIsChanged(_coreManager->Level());
}

void LevelText::LevelIsChanged(int level) {
  UpdateText(std::to_string(level + 1));
}

}  // namespace UI
