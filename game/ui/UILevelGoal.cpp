/*
 * Turns the tracked goal into a label and a bar width. Start looks the tracker up once and redraws
 * on its progress signal; the last call in Start draws the state reached before that subscription.
 */
#include "game/ui/UILevelGoal.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

PLATFORM_REGISTER_TYPE(UI::UILevelGoal, "UI::UILevelGoal") {
  type.Base<Core::UI::TextController>().Field("fill", &UI::UILevelGoal::fill);
}

namespace UI {

std::string UILevelGoal::Label(Managers::LevelGoal goal, float progress, float amount) {
  // A negative amount becomes 0, because the clamp below needs an upper bound that is not under
  // its lower one.
  const double whole = std::max(0.0, std::floor(static_cast<double>(amount)));
  // Rounding down keeps the label from reaching the goal early: 119.9 of 500 reads 119, while 510
  // of 500 reads 500.
  const double done = std::clamp(std::floor(static_cast<double>(progress)), 0.0, whole);
  switch (goal) {
    case Managers::LevelGoal::EarnMoney:
      return fmt::format("Earn ${:.0f} / ${:.0f}", done, whole);
    case Managers::LevelGoal::CutHeads:
      return fmt::format("Cut {:.0f} / {:.0f} heads", done, whole);
    case Managers::LevelGoal::None:
      break;
  }
  return {};
}

void UILevelGoal::Start() {
  _tracker = Game::LevelGoalTracker::Instance();
  if (Game::LevelGoalTracker* tracker = _tracker.Get()) {
    Subscribe(tracker->OnProgressChanged, [this](float) { Refresh(); });
  }
  Refresh();
}

void UILevelGoal::Refresh() {
  const Game::LevelGoalTracker* tracker = _tracker.Get();
  if (!tracker) return;
  UpdateText(Label(tracker->Goal(), tracker->Progress(), tracker->GoalAmount()));
  if (platform::RectTransform* bar = fill.Get()) {
    bar->anchorMax(platform::Vec2(tracker->Share(), bar->anchorMax().y));
  }
}

}  // namespace UI
