/*
 * Ties the start panel to the flow of the game: a loaded level shows it, a touch outside the GUI
 * asks the core manager to start the game, and the resulting OnGameStarted event, not the touch
 * itself, hides it.
 */
#include "framework/ui/StartUIController.h"

#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "platform/input/Touch.h"

PLATFORM_REGISTER_TYPE(Core::UI::StartUIController, "Core::UI::StartUIController") {
  type.Base<UI::UIElement>();
}

namespace Core::UI {

void StartUIController::Initialize() {
  // Read before the base call, which sets the flag; read afterwards it would always be true and
  // the subscriptions would never be made.
  const bool first = !isInitialized;
  UIElement::Initialize();
  if (!first) return;
  if (Managers::ActionManager* hub = Managers::ActionManager::Instance()) {
    Subscribe(hub->OnGameStarted, [this] { Deactivate(); });
    Subscribe(hub->OnNewLevelLoaded, [this] { Activate(); });
  }
}

void StartUIController::SetActive(bool activate) {
  UIElement::SetActive(activate);
  // One handler at most: showing an already shown panel must not start the game twice.
  _fingerDown.Disconnect();
  if (activate) {
    _fingerDown = platform::Touch::OnFingerDown().Add(
        [this](const platform::Finger& finger) { OnFingerDown(finger); });
  }
}

void StartUIController::OnFingerDown(const platform::Finger& finger) {
  if (finger.IsOverGui()) return;
  if (Managers::CoreManager* core = Managers::CoreManager::Instance()) core->StartGame();
}

}  // namespace Core::UI
