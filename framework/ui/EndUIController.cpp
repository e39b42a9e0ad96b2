/*
 * Connects the game's win, loss and level-loaded events to the end panel and its two sub-panels.
 * Initialize subscribes once; a result then selects a sub-panel and activates the whole, and the
 * level commands hide it before handing over to the CoreManager.
 */
#include "framework/ui/EndUIController.h"

#include "framework/core/ActionManager.h"

PLATFORM_REGISTER_TYPE(UI::EndUIController, "UI::EndUIController") {
  using UI::EndUIController;
  using namespace platform::reflect;
  type.Base<UI::UIElement>()
      .Field("failPanel", &EndUIController::failPanel, kPublicAuthored)
      .Field("winPanel", &EndUIController::winPanel, kPublicAuthored)
      .Operation("LevelWin", &EndUIController::LevelWin)
      .Operation("LevelFailed", &EndUIController::LevelFailed)
      .Operation("NextLevel", &EndUIController::NextLevel)
      .Operation("RestartLevel", &EndUIController::RestartLevel);
}

namespace UI {

void EndUIController::Initialize() {
  // Read before the base call to keep the state on entry; with the flag already set, subscribing
  // again would run each handler twice per event.
  const bool first = !isInitialized;
  UIElement::Initialize();
  if (!first) return;
  if (Managers::ActionManager* hub = Managers::ActionManager::Instance()) {
    Subscribe(hub->OnGameLost, [this] { LevelFailed(); });
    Subscribe(hub->OnGameWin, [this] { LevelWin(); });
    Subscribe(hub->OnNewLevelLoaded, [this] { Deactivate(); });
  }
}

void EndUIController::LevelWin() {
  // Selected before activation, so the right content is in place when the panel appears.
  if (winPanel) winPanel->SetActive(true);
  Activate();
}

void EndUIController::LevelFailed() {
  if (failPanel) failPanel->SetActive(true);
  Activate();
}

void EndUIController::NextLevel() {
  Deactivate();
  if (CoreManager) CoreManager->IncreaseLevel();
}

void EndUIController::RestartLevel() {
  Deactivate();
  if (CoreManager) CoreManager->ReloadLevel();
}

void EndUIController::SetActive(bool activate) {
  UIElement::SetActive(activate);
  // Showing leaves the sub-panels alone; clearing them there would undo the choice LevelWin or
  // LevelFailed has just made.
  if (!activate) HideSubPanels();
}

void EndUIController::PrepareForBuild() {
  UIElement::PrepareForBuild();
  HideSubPanels();
}

void EndUIController::HideSubPanels() {
  if (failPanel) failPanel->SetActive(false);
  if (winPanel) winPanel->SetActive(false);
}

}  // namespace UI
