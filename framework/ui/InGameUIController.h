#pragma once
#include "framework/ui/UIElement.h"

namespace UI {

/// The in-game panel: shown while the game runs (at once if it already runs when the
/// panel initializes), hidden on a win or a loss.
class InGameUIController final : public UIElement {
  PLATFORM_OBJECT(InGameUIController)
 public:
  void Initialize() override;
};

}  // namespace UI
