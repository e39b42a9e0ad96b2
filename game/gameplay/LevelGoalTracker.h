#pragma once
#include <string_view>

#include "framework/core/CoreManager.h"
#include "framework/core/LevelData.h"
#include "framework/core/Singleton.h"
#include "platform/core/CallbackList.h"

namespace Game {

/// Counts the progress towards the goal of the level in play (its LevelData's `goal` and
/// `goalAmount`) and wins the level through CoreManager::WinGame once it is reached.
/// Only what happens during gameplay counts: money credited (each rise of the game
/// money; spending is not deducted) or heads cut. The progress is written through to the
/// preference store with the level number it belongs to, so a restart mid-level resumes
/// with it; a level number other than the stored one starts from 0.
///
/// Order: OnNewLevelLoaded picks up the new level's goal and progress; the win is
/// checked each frame (not inside OnGameStarted, whose listeners still see the game
/// idle), so a level whose stored progress already meets its goal is won in the first
/// frame of play.
class LevelGoalTracker final : public Managers::Singleton<LevelGoalTracker> {
  PLATFORM_OBJECT(LevelGoalTracker)
 public:
  static constexpr std::string_view kProgressKey = "level_goal_progress";
  static constexpr std::string_view kLevelKey = "level_goal_level";

  /// The goal of the level in play (None when no level is loaded).
  Managers::LevelGoal Goal() const { return _goal; }
  float GoalAmount() const { return _goalAmount; }
  float Progress() const { return _progress; }
  /// Progress over the goal's amount, within [0, 1]; 0 without a goal.
  float Share() const;

  /// Raised with the progress after every change, and when a level is picked up.
  platform::CallbackList<float> OnProgressChanged;

  void Start() override;
  void Update() override;

 private:
  void PickUpLevel();
  void Add(float amount);

  platform::Ref<Managers::CoreManager> _core;
  Managers::LevelGoal _goal = Managers::LevelGoal::None;
  float _goalAmount = 0;
  float _progress = 0;
  float _lastMoney = 0;
};

}  // namespace Game
