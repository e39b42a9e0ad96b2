// Game session state: start, win, loss, money and level on the preference store, the
// start routines, input gating, the statistics text, and the level-money companion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "framework/core/GameManager.h"
#include "platform/core/Time.h"
#include "platform/input/Screen.h"
#include "platform/input/TouchInput.h"
#include "platform/render/QualitySettings.h"
#include "tests/framework/core/FrameworkFixture.h"

namespace framework_test {
namespace {

using Managers::ActionManager;
using Managers::CoreManager;
using Managers::GameManager;
using platform::LogLevel;
using platform::Prefs;

/// A hub that records every event it raises, in order.
class SessionTest : public FrameworkTest {
 protected:
  SessionTest() {
    touch = Make<platform::TouchInput>("Touch");
    // Each entry records whether the game counts as started at the moment the event is raised, so
    // the expected lists below also fix the order of raising an event and changing the state.
    hub->OnGameStarted.Add([this] { events.push_back("started:" + Started()); });
    hub->OnGameWin.Add([this] { events.push_back("win:" + Started()); });
    hub->OnGameLost.Add([this] { events.push_back("lost:" + Started()); });
    hub->OnGameEnded.Add([this] { events.push_back("ended:" + Started()); });
    hub->OnGameRestarted.Add([this] { events.push_back("restarted"); });
    hub->OnLevelChanged.Add(
        [this](int level) { events.push_back("level:" + std::to_string(level)); });
    hub->OnGameMoneyChanged.Add([this](float money) { moneyEvents.push_back(money); });
  }

  /// A core manager that does not start by itself.
  CoreManager* MakeIdleCore() {
    platform::SceneObject* holder = platform::SceneObject::Create("Core");
    holder->SetActive(false);
    CoreManager* made = holder->AddComponent<CoreManager>();
    // Set while the holder is inactive, because activation runs creation; a core manager left at
    // its default would start the game by itself after a few frames.
    made->autoStart = false;
    holder->SetActive(true);
    return made;
  }
  // core is null until a case assigns it, so an event raised while the manager is being created
  // reads as off.
  std::string Started() const { return core && core->IsGameStarted() ? "on" : "off"; }

  ActionManager* hub = Make<ActionManager>("Hub");
  platform::TouchInput* touch = nullptr;
  CoreManager* core = nullptr;
  std::vector<std::string> events;
  std::vector<float> moneyEvents;
};

TEST_F(SessionTest, FreshStoreAndCreation) {
  // Set to 1 beforehand, so that the 0 below comes from the manager's creation.
  platform::QualitySettings::vSyncCount(1);
  core = MakeIdleCore();
  EXPECT_EQ(core->Level(), 0);
  EXPECT_FLOAT_EQ(core->GameMoney(), 0);
  EXPECT_TRUE(core->IsFirstSession());
  EXPECT_FALSE(core->IsGameStarted());
  EXPECT_EQ(platform::Screen::orientation(), platform::ScreenOrientation::Portrait);
  EXPECT_EQ(platform::QualitySettings::vSyncCount(), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SessionTest, StartWinAndLoseInOrder) {
  core = MakeIdleCore();
  core->WinGame();
  core->LostGame();
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "Gameplay is not started you can not trigger win game action"));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Gameplay is not started you can not trigger lost game action"));
  EXPECT_TRUE(events.empty());

  core->StartGame();
  core->StartGame();
  EXPECT_TRUE(log.Contains(
      LogLevel::Error,
      "Game is already started. You can not start the game after it is started already"));
  core->WinGame();
  core->StartGame();
  core->LostGame();
  // The start event is raised before the state turns on, and the outcome and end events before it
  // turns off. The second StartGame in a row adds no entry, while the one after the win begins a
  // new game.
  EXPECT_EQ(events, (std::vector<std::string>{"started:off", "win:on", "ended:on", "started:off",
                                              "lost:on", "ended:on"}));
  EXPECT_FALSE(core->IsGameStarted());
}

TEST_F(SessionTest, MoneyGoesThroughTheStore) {
  core = MakeIdleCore();
  core->EarnMoney(5);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("main_money", -1), 5);
  core->EarnMoney(5);
  // Spending the exact balance is allowed: 10 of 10 leaves 0. The events carry the new balance,
  // not the amount, hence 5, 10, 0.
  EXPECT_TRUE(core->SpendMoney(10));
  EXPECT_FLOAT_EQ(core->GameMoney(), 0);
  EXPECT_EQ(moneyEvents, (std::vector<float>{5, 10, 0}));

  // Writing past the manager shows that it works from the store and not from a copy of its own.
  // 9.99 is below 10, so the spending fails without an event.
  Prefs::SetFloat("main_money", 9.99f);
  EXPECT_FALSE(core->SpendMoney(10));
  EXPECT_FLOAT_EQ(core->GameMoney(), 9.99f);
  EXPECT_EQ(moneyEvents.size(), 3u);
  // No lower bound is applied: 9.99 - 20 leaves the balance at about -10.01.
  core->EarnMoney(-20);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("main_money", 0), 9.99f - 20);
}

TEST_F(SessionTest, LevelChangesAreRefusedDuringGameplayExceptSetLevel) {
  core = MakeIdleCore();
  core->IncreaseLevel();
  EXPECT_EQ(Prefs::GetInt("game_level", -1), 1);
  core->StartGame();
  events.clear();
  // Both calls are refused with one error each, and neither the stored level nor the event list
  // changes. SetLevel below is not refused and takes effect mid-game.
  core->IncreaseLevel();
  core->ReloadLevel();
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Gameplay is continuing You can not increase level during a gameplay"));
  EXPECT_EQ(Prefs::GetInt("game_level", -1), 1);
  EXPECT_TRUE(events.empty());
  core->SetLevel(4);
  EXPECT_EQ(events, (std::vector<std::string>{"level:4"}));
  core->WinGame();
  events.clear();
  // Allowed again because the win ended the game. The unchanged level is announced first and the
  // restart after it.
  core->ReloadLevel();
  EXPECT_EQ(events, (std::vector<std::string>{"level:4", "restarted"}));
}

TEST_F(SessionTest, ClearSaveDataWipesEveryKey) {
  core = MakeIdleCore();
  // A key set by the test itself, not through the core manager, has to vanish as well.
  Prefs::SetInt("rank_level", 3);
  core->EarnMoney(2);
  core->ClearSaveData();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Save data cleared!"));
  EXPECT_FALSE(Prefs::HasKey("rank_level"));
  EXPECT_FALSE(Prefs::HasKey("main_money"));
}

TEST_F(SessionTest, WithoutLevelManagerAutoStartFollowsRestarts) {
  core = Make<CoreManager>("Core");
  Frames(1);  // start: the level manager is asked for
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "There is no instance of LevelManager in the scene"));
  EXPECT_FALSE(core->IsGameStarted());
  Frames(1);
  EXPECT_TRUE(core->IsGameStarted());
  core->WinGame();
  log.Clear();
  core->ReloadLevel();  // both the level and the restart handler schedule a start
  EXPECT_FALSE(core->IsGameStarted());
  Frames(1);
  EXPECT_TRUE(core->IsGameStarted());
  // Two starts were scheduled: the first succeeds and the second finds the game running, which
  // accounts for the single error.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(
      LogLevel::Error,
      "Game is already started. You can not start the game after it is started already"));
}

TEST_F(SessionTest, InputIsGatedToGameplayWhenAsked) {
  platform::SceneObject* holder = platform::SceneObject::Create("Core");
  holder->SetActive(false);
  core = holder->AddComponent<CoreManager>();
  core->autoStart = false;
  core->allowInputOnlyInGameplay = true;
  holder->SetActive(true);
  EXPECT_FALSE(touch->enabled());
  core->StartGame();
  EXPECT_TRUE(touch->enabled());
  core->LostGame();
  EXPECT_FALSE(touch->enabled());
}

TEST_F(SessionTest, MissingTouchInputIsReportedAndVsyncIsLeft) {
  platform::Object::DestroyImmediate(touch->sceneObject());
  // With a touch input present, creation turns this to 0, as the fresh-store case shows; without
  // one it stays at 1, yet the game can still be started.
  platform::QualitySettings::vSyncCount(1);
  core = MakeIdleCore();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "There is no touch input component in the scene"));
  EXPECT_EQ(platform::QualitySettings::vSyncCount(), 1);
  core->StartGame();
  EXPECT_TRUE(core->IsGameStarted());
}

TEST_F(SessionTest, WithoutAutoSaveDestructionEmptiesTheStore) {
  core = MakeIdleCore();
  // Can be set after creation, since it takes effect when the manager is destroyed: the store is
  // then wiped, earned money included.
  core->autoSave = false;
  core->EarnMoney(3);
  platform::Object::DestroyImmediate(core->sceneObject());
  EXPECT_FALSE(Prefs::HasKey("main_money"));
}

TEST_F(SessionTest, StatsShowSmoothedFrameTimeWithColouredRate) {
  platform::Application::version("1.2.3");
  core = MakeIdleCore();
  struct Case {
    float delta;
    const char* text;
  };
  for (const Case& c : {Case{0.03f, "30.0 ms.<color=orange>  (33 fps)</color>"},
                        Case{0.01f, "10.0 ms.<color=green>  (100 fps)</color>"},
                        Case{0.05f, "50.0 ms.<color=red>  (20 fps)</color>"},
                        // Longer than the engine's step clamp (1/3 s): the real time shows.
                        Case{0.5f, "500.0 ms.<color=red>  (2 fps)</color>"}}) {
    // The frame time is smoothed and carries over from the case before, so 400 equal frames let it
    // settle. The rate is its inverse, rounded: 1 / 0.03 = 33.3 shows as 33.
    Frames(400, c.delta);
    EXPECT_EQ(core->GetStats(), "v 1.2.3\nGame Started: False\n" + std::string(c.text));
  }
}

TEST_F(SessionTest, FrameTimeIgnoresTheTimeScale) {
  core = MakeIdleCore();
  // Scaled time would give 0.02 * 3 = 0.06 s per frame, about 17 fps, instead of 50.
  platform::Time::timeScale(3);
  Frames(400, 0.02f);
  EXPECT_NEAR(core->FPS(), 50, 0.01);
}

class GameManagerTest : public SessionTest {};

TEST_F(GameManagerTest, LevelMoneyIsAnnounced) {
  GameManager* game = Make<GameManager>("Game");
  std::vector<float> announced;
  hub->OnLevelMoneyChanged.Add([&](float value) { announced.push_back(value); });
  EXPECT_FLOAT_EQ(game->LevelMoney(), 0);
  game->LevelMoney(7.5f);
  game->LevelMoney(-1);
  EXPECT_EQ(announced, (std::vector<float>{7.5f, -1}));
}

TEST_F(GameManagerTest, OutcomesPlayTheirHapticPatterns) {
  Make<GameManager>("Game");
  core = MakeIdleCore();
  // One frame lets both managers run their start before the first outcome. The exact list below
  // also shows that starting a game plays nothing.
  Frames(1);
  core->StartGame();
  core->WinGame();
  core->StartGame();
  core->LostGame();
  EXPECT_EQ(haptics->played(),
            (std::vector<platform::HapticPreset>{platform::HapticPreset::Success,
                                                 platform::HapticPreset::Failure}));
}

TEST_F(GameManagerTest, TimeScaleStepsKeepThePhysicsStepInProportion) {
  GameManager* game = Make<GameManager>("Game");
  game->IncreaseTimeScale();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Time scale increased to 2"));
  // The physics step grows with the scale: 0.02 * 2 = 0.04.
  EXPECT_FLOAT_EQ(platform::Time::fixedDeltaTime(), 0.04f);
  game->DecreaseTimeScale();
  game->DecreaseTimeScale();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Time scale decreased to 1"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Time scale decreased to 0"));
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 0);
  // At scale 0 a proportional step would be 0; the step is 0.02 instead.
  EXPECT_FLOAT_EQ(platform::Time::fixedDeltaTime(), 0.02f);
  log.Clear();
  // Zero is the floor: a further decrease leaves the scale there and logs the same message again,
  // which is why the log is cleared first.
  game->DecreaseTimeScale();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Time scale decreased to 0"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 0);
}

}  // namespace
}  // namespace framework_test
