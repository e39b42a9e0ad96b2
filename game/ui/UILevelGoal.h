#pragma once
#include <string>

#include "framework/ui/TextController.h"
#include "game/gameplay/LevelGoalTracker.h"
#include "platform/ui/RectTransform.h"

namespace UI {

/// The HUD's goal bar: writes the level's goal with the progress towards it ("Earn $120
/// / $500", "Cut 45 / 150 heads") into its own text display and stretches `fill` from the
/// left edge of its parent to the share reached (its right anchor). Follows the
/// LevelGoalTracker's OnProgressChanged; shows nothing for a level without a goal.
class UILevelGoal final : public Core::UI::TextController {
  PLATFORM_OBJECT(UILevelGoal)
 public:
  platform::Ref<platform::RectTransform> fill;

  /// The label for a goal and its progress (empty for no goal); whole numbers, the
  /// progress never shown beyond the amount.
  static std::string Label(Managers::LevelGoal goal, float progress, float amount);

  void Start() override;

 private:
  void Refresh();

  platform::Ref<Game::LevelGoalTracker> _tracker;
};

}  // namespace UI
