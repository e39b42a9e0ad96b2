#pragma once
#include "framework/ui/UIElement.h"
#include "platform/input/Finger.h"

namespace Core::UI {

/// The start panel: shown when a level is loaded and hidden when the game starts.
/// While shown, the first touch outside any UI control starts the game.
class StartUIController final : public ::UI::UIElement {
  PLATFORM_OBJECT(StartUIController)
 public:
  /// Base set-up, then follows OnGameStarted (hide) and OnNewLevelLoaded (show).
  void Initialize() override;
  /// Base show or hide, then arms (showing) or disarms (hiding) the tap-to-start
  /// handler, whatever the base did.
  void SetActive(bool activate) override;
  /// Starts the game unless the finger is over a UI element.
  void OnFingerDown(const platform::Finger& finger);

 private:
  // Owned here (not through Subscribe) because it is made and dropped on every show
  // and hide; it disconnects when the component dies.
  platform::ScopedConnection _fingerDown;
};

}  // namespace Core::UI
