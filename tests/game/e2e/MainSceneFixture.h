#pragma once
// The shipped game, headless: a data folder with a file preference store, remote
// settings that complete from the defaults in the frame after the fetch, a captured log
// and recorded haptics and analytics. Boot() starts at build index 0 and runs until
// gameplay has started in the main scene and the boot scene's loading screen, which takes
// the touches while it shows, is gone; the helpers drive it with scripted fingers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/core/CoreManager.h"
#include "game/gameplay/Peg.h"
#include "game/gameplay/RopePlayer.h"
#include "game/gameplay/UpgradeManager.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/EventLog.h"
#include "platform/services/Haptics.h"
#include "platform/services/RemoteConfigService.h"
#include "tests/support/TempFolder.h"

namespace game_e2e {

constexpr float kFrame = 1.0f / 60.0f;
/// The middle of the 1080 x 1920 portrait screen.
const platform::Vec2 kMiddle(540, 960);

class MainSceneTest : public ::testing::Test {
 protected:
  MainSceneTest() {
    platform::DataFolder::Set(data.Path());
    platform::Haptics::Use(haptics);
    platform::EventLog::Use(events);
  }
  ~MainSceneTest() override {
    engine.reset();
    platform::EventLog::Use(nullptr);
    platform::Prefs::Use(nullptr);
    platform::DataFolder::Reset();
  }

  /// A new engine on the data folder's store, from build index 0 until gameplay runs
  /// with the boot scene unloaded.
  void Boot() {
    engine.reset();
    platform::Prefs::OpenDefault();
    engine = std::make_unique<platform::Engine>();
    platform::RemoteConfigSettings remote;
    remote.waitInFrame = true;
    platform::RemoteConfigService::Get().Configure(remote);
    ASSERT_NE(platform::SceneManager::LoadScene(0), nullptr);
    for (int i = 0; i < 1200 && (!Started() || platform::SceneManager::GetSceneByBuildIndex(0));
         ++i) {
      engine->RunFrame(kFrame);
    }
    ASSERT_TRUE(Started());
  }
  /// Gameplay runs and the boot scene, whose loading screen covers the screen, is gone.
  static bool Started() {
    const auto* core = Managers::CoreManager::Instance();
    return core && core->IsGameStarted() && Game::UpgradeManager::Instance() &&
           !platform::SceneManager::GetSceneByBuildIndex(0);
  }

  void Seconds(float seconds) {
    engine->RunFrames(std::max(1, static_cast<int>(seconds / kFrame + 0.5f)), kFrame);
  }
  /// A finger goes down at `from`, slides to `to` over a few frames, and stays there.
  void Press(platform::Vec2 from, platform::Vec2 to) {
    const double now = platform::Time::unscaledTime();
    platform::ScriptedInput script;
    script.FingerDown(now, 0, from);
    for (int i = 1; i <= 4; ++i)
      script.FingerMove(now + kFrame * i, 0, from + (to - from) * (i / 4.0f));
    Use(std::move(script));
  }
  /// Lifts the finger in the next frame.
  void Release() {
    platform::ScriptedInput script;
    script.FingerUp(platform::Time::unscaledTime(), 0);
    Use(std::move(script));
    Seconds(2 * kFrame);
  }
  /// Steers toward `direction` (screen axes) for `seconds`, then lifts the finger.
  void Walk(platform::Vec2 direction, float seconds) {
    Press(kMiddle, kMiddle + direction * 200.0f);
    Seconds(seconds);
    Release();
  }
  /// A finger down and up at `point`.
  void Tap(platform::Vec2 point) {
    const double now = platform::Time::unscaledTime();
    platform::ScriptedInput script;
    script.FingerDown(now, 0, point).FingerUp(now + kFrame, 0);
    Use(std::move(script));
    Seconds(3 * kFrame);
  }
  static void Use(platform::ScriptedInput script) {
    platform::InputSystem::Get().SetSource(
        std::make_unique<platform::ScriptedInput>(std::move(script)));
  }

  static platform::Vec3 AvatarPosition() {
    return Game::RopePlayer::Instance()->playerAvatar->transform()->position();
  }
  static std::vector<Game::Peg*> Pegs() { return Game::Peg::OnField(); }

  platform::testutil::TempFolder data;
  platform::CaptureLog log;
  std::shared_ptr<platform::HapticRecorder> haptics = std::make_shared<platform::HapticRecorder>();
  std::shared_ptr<platform::RecordingEventSink> events =
      std::make_shared<platform::RecordingEventSink>();
  std::unique_ptr<platform::Engine> engine;
};

}  // namespace game_e2e
