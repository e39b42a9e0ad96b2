/*
 * Answers the game's win and loss events with haptics, announces changes of the level's money and
 * steps the clock for debugging. Start connects the two outcome handlers to the event hub; they
 * are also registered as named operations, as are the time-scale steps. Both steps go through
 * ApplyTimeScale, which keeps the physics step in proportion to the clock.
 */
#include "framework/core/GameManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/core/ActionManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/Haptics.h"

PLATFORM_REGISTER_TYPE(Managers::GameManager, "Managers::GameManager") {
  using Managers::GameManager;
  type.Base<platform::Component>()
      .Field("_levelMoney", &GameManager::_levelMoney, platform::reflect::kPrivate)
      .Operation("GameIsWin", &GameManager::GameIsWin)
      .Operation("GameIsLost", &GameManager::GameIsLost)
      .Operation("IncreaseTimeScale", &GameManager::IncreaseTimeScale)
      .Operation("DecreaseTimeScale", &GameManager::DecreaseTimeScale);
}

namespace Managers {

void GameManager::LevelMoney(float value) {
  _levelMoney = value;
  if (ActionManager* hub = ActionManager::Instance()) hub->OnLevelMoneyChanged.Raise(_levelMoney);
}

void GameManager::Start() {
  // Without a hub nothing is subscribed, and the haptics then play only when the operations are
  // called directly.
  if (ActionManager* hub = ActionManager::Instance()) {
    Subscribe(hub->OnGameWin, [this] { GameIsWin(); });
    Subscribe(hub->OnGameLost, [this] { GameIsLost(); });
  }
}

void GameManager::GameIsWin() {
  platform::Haptics::Play(platform::HapticPreset::Success);
}

void GameManager::GameIsLost() {
  platform::Haptics::Play(platform::HapticPreset::Failure);
}

// A scale of 2 gives a physics step of 0.04 s, so the number of steps per real second stays the
// same.
void GameManager::ApplyTimeScale(float scale) {
  platform::Time::timeScale(scale);
  // A stopped clock runs no physics steps; the step keeps its last length, which the
  // engine requires to stay above 0.
  if (scale > 0) platform::Time::fixedDeltaTime(scale * 0.02f);
}

void GameManager::IncreaseTimeScale() {
  ApplyTimeScale(platform::Time::timeScale() + 1);
  platform::Log::Info(fmt::format("Time scale increased to {}", platform::Time::timeScale()));
}

void GameManager::DecreaseTimeScale() {
  // The clamp matters for fractional scales: 0.5 becomes 0, not -0.5.
  ApplyTimeScale(std::max(platform::Time::timeScale() - 1, 0.0f));
  platform::Log::Info(fmt::format("Time scale decreased to {}", platform::Time::timeScale()));
}

}  // namespace Managers
