/*
 * Turns money and head-cut events into progress on the current level's goal. Start subscribes to
 * the events and PickUpLevel loads the goal and any stored progress; Add then stores and announces
 * each gain, while Update compares the total with the goal and wins the level.
 */
#include "game/gameplay/LevelGoalTracker.h"

#include <algorithm>

#include "framework/core/ActionManager.h"
#include "framework/core/LevelManager.h"
#include "game/gameplay/PlayTally.h"
#include "platform/prefs/Prefs.h"

PLATFORM_REGISTER_TYPE(Game::LevelGoalTracker, "Game::LevelGoalTracker") {
  using Game::LevelGoalTracker;
  using platform::reflect::kPrivate;
  using platform::reflect::kPublic;
  type.Base<platform::Component>()
      .Field("OnProgressChanged", &LevelGoalTracker::OnProgressChanged, kPublic)
      .Field("_progress", &LevelGoalTracker::_progress, kPrivate)
      .Field("_goalAmount", &LevelGoalTracker::_goalAmount, kPrivate);
}

namespace Game {

float LevelGoalTracker::Share() const {
  if (_goal == Managers::LevelGoal::None) return 0;
  // A goal that needs nothing counts as complete, which also keeps the division below away from
  // zero.
  if (_goalAmount <= 0) return 1;
  return std::clamp(_progress / _goalAmount, 0.0f, 1.0f);
}

void LevelGoalTracker::Start() {
  _core = Managers::CoreManager::Request();
  if (!_core) return;
  // The baseline is taken before subscribing, so money already owned does not count as a rise.
  _lastMoney = _core->GameMoney();
  if (Managers::ActionManager* hub = Managers::ActionManager::Instance()) {
    Subscribe(hub->OnNewLevelLoaded, [this] { PickUpLevel(); });
    Subscribe(hub->OnGameMoneyChanged, [this](float total) {
      const float rise = total - _lastMoney;
      // The baseline moves on spending and under other goals too. From 100, a total of 130 adds
      // 30, a drop to 90 adds nothing, and a later 95 adds 5.
      _lastMoney = total;
      if (_goal == Managers::LevelGoal::EarnMoney && rise > 0) Add(rise);
    });
  }
  Subscribe(PlayTally::Get().OnHeadCut, [this] {
    if (_goal == Managers::LevelGoal::CutHeads) Add(1);
  });
  // A level placed before this component started is picked up here.
  PickUpLevel();
}

void LevelGoalTracker::PickUpLevel() {
  const Managers::LevelManager* levels = Managers::LevelManager::Instance();
  const Managers::LevelData* data = levels ? levels->ActiveLevelData() : nullptr;
  _goal = data ? data->goal : Managers::LevelGoal::None;
  _goalAmount = data ? data->goalAmount : 0.0f;
  const int level = _core ? _core->Level() : 0;
  // Picking up the same level again reloads its stored progress, so repeated calls lose nothing.
  // The default of -1 stands for no stored level.
  if (platform::Prefs::GetInt(kLevelKey, -1) == level) {
    _progress = std::max(0.0f, platform::Prefs::GetFloat(kProgressKey, 0));
  } else {
    _progress = 0;
    platform::Prefs::SetInt(kLevelKey, level);
    platform::Prefs::SetFloat(kProgressKey, 0);
  }
  OnProgressChanged.Raise(_progress);
}

void LevelGoalTracker::Add(float amount) {
  // Events outside play are dropped here, after the money baseline has already moved.
  if (!_core || !_core->IsGameStarted()) return;
  _progress += amount;
  platform::Prefs::SetFloat(kProgressKey, _progress);
  OnProgressChanged.Raise(_progress);
}

void LevelGoalTracker::Update() {
  if (_goal == Managers::LevelGoal::None || !_core || !_core->IsGameStarted()) return;
  if (_progress >= _goalAmount) _core->WinGame();
}

}  // namespace Game
