/*
 * Ties the in-game panel's visibility to the hub's start, win and loss events, subscribing only on
 * the first Initialize.
 */
#include "framework/ui/InGameUIController.h"

#include "framework/core/ActionManager.h"

PLATFORM_REGISTER_TYPE(UI::InGameUIController, "UI::InGameUIController") {
  type.Base<UI::UIElement>();
}

namespace UI {

void InGameUIController::Initialize() {
  const bool first = !isInitialized;
  UIElement::Initialize();
  if (!first) return;
  if (Managers::ActionManager* hub = Managers::ActionManager::Instance()) {
    Subscribe(hub->OnGameStarted, [this] { Activate(); });
    Subscribe(hub->OnGameLost, [this] { Deactivate(); });
    Subscribe(hub->OnGameWin, [this] { Deactivate(); });
  }
  // A start raised before the subscription above is not delivered here, so the running state is
  // checked directly.
  if (CoreManager && CoreManager->IsGameStarted()) Activate();
}

}  // namespace UI
