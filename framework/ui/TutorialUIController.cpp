/*
 * Shows the tutorial panel at game start when the active level asks for one and hides it on a win,
 * through the show and hide of UIElement.
 */
#include "framework/ui/TutorialUIController.h"

#include "framework/core/ActionManager.h"
#include "framework/core/LevelManager.h"

PLATFORM_REGISTER_TYPE(UI::TutorialUIController, "UI::TutorialUIController") {
  type.Base<UI::UIElement>().Operation("GameStarted", &UI::TutorialUIController::GameStarted);
}

namespace UI {

void TutorialUIController::Initialize() {
  const bool first = !isInitialized;
  UIElement::Initialize();
  if (!first) return;
  if (Managers::ActionManager* hub = Managers::ActionManager::Instance()) {
    Subscribe(hub->OnGameWin, [this] { Deactivate(); });
    Subscribe(hub->OnGameStarted, [this] { GameStarted(); });
  }
}

void TutorialUIController::GameStarted() {
  Managers::LevelManager* levels = Managers::LevelManager::Instance();
  if (!levels) return;
  const Managers::LevelData* data = levels->ActiveLevelData();
  // A level without data or without the flag leaves the panel in its present state; nothing is
  // hidden here.
  if (data && data->hasTutorial) Activate();
}

}  // namespace UI
