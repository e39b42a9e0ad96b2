#pragma once
#include "framework/ui/UIElement.h"

namespace UI {

/// The tutorial panel: shown when the game starts on a level that has a tutorial,
/// hidden on a win (a loss leaves it as it is).
class TutorialUIController final : public UIElement {
  PLATFORM_OBJECT(TutorialUIController)
 public:
  void Initialize() override;
  /// Shows the panel when the active level's data has its tutorial flag set.
  void GameStarted();
};

}  // namespace UI
