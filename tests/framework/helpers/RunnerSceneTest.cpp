// The runner sample scene, loaded by path as the simulator loads it and played by a
// scripted drag: a tap starts the game (a later touch does not start it again), the drag steers the
// runner to the edge of its range, the gate it runs through pays with a money burst, and a key
// pauses it.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "framework/core/CoreManager.h"
#include "framework/helpers/MoneyFlowController.h"
#include "framework/helpers/SimpleRunnerController.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Find.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/Prefs.h"
#include "tests/framework/core/FrameworkFixture.h"

namespace {

using HarborTemplate::Controllers::SimpleRunnerController;

constexpr float kFrame = 1.0f / 60.0f;

class RunnerSceneTest : public framework_test::FrameworkTest {
 protected:
  /// Loads the scene, taps, drags right for a second, touches and drags again, pauses with the key
  /// and plays five seconds in all; returns the runner's pose, the money and the arrivals as text.
  std::string Play() {
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    platform::Prefs::Use(nullptr);  // the money is persisted: each run starts from none
    if (!platform::SceneManager::LoadScene("scenes/RunnerTemplate.json")) {
      for (const platform::LogEntry& entry : log.Entries()) ADD_FAILURE() << entry.message;
      return {};
    }
    platform::ScriptedInput script;
    script.FingerDown(0.1, 0, {540, 900});
    for (int i = 1; i <= 60; ++i) script.FingerMove(0.1 + kFrame * i, 0, {540.0f + 10.0f * i, 900});
    script.FingerUp(1.2, 0);
    // A later touch and drag only steers: the run is already going.
    script.FingerDown(1.5, 0, {540, 900});
    for (int i = 1; i <= 10; ++i) script.FingerMove(1.5 + kFrame * i, 0, {540.0f + 5.0f * i, 900});
    script.FingerUp(1.8, 0);
    // The runner's own key event (bound inside its template) pauses it at 3 s.
    script.KeyDown(2.9, platform::KeyCode::P).KeyUp(3.0, platform::KeyCode::P);
    platform::InputSystem::Get().SetSource(
        std::make_unique<platform::ScriptedInput>(std::move(script)));
    Frames(1, kFrame);
    arrivals = 0;
    Helpers::MoneyFlowController* flow = Helpers::MoneyFlowController::Instance();
    EXPECT_NE(flow, nullptr);
    if (flow) flow->moneyDestroyed.Add([this] { ++arrivals; });
    Frames(299, kFrame);

    runner = platform::FindObjectOfType<SimpleRunnerController>();
    core = Managers::CoreManager::Instance();
    std::ostringstream state;
    state.precision(9);
    if (runner && core) {
      const platform::Vec3 p = runner->transform()->position();
      state << p.x << ' ' << p.y << ' ' << p.z << ' ' << runner->currentRotationAngle << ' '
            << core->GameMoney() << ' ' << arrivals;
    }
    return state.str();
  }

  SimpleRunnerController* runner = nullptr;
  Managers::CoreManager* core = nullptr;
  int arrivals = 0;
};

TEST_F(RunnerSceneTest, ATapStartsTheRunAndTheGatePaysWithABurst) {
  const std::string first = Play();
  ASSERT_NE(runner, nullptr);
  ASSERT_NE(core, nullptr);
  EXPECT_TRUE(core->IsGameStarted());
  // Dragged right past the edge: held at half the range of 4.
  EXPECT_NEAR(runner->transform()->position().x, 2.0f, 1e-4f);
  // Started by the tap in the frame that saw 0.1 s, paused by the key at 3 s; 2 units a
  // second in between.
  EXPECT_NEAR(runner->transform()->position().z, 2.0f * (3.0f - 0.1f), 0.05f);
  EXPECT_FLOAT_EQ(core->GameMoney(), 10.0f);
  EXPECT_EQ(platform::SceneObject::Find("Pay Gate"), nullptr);
  EXPECT_EQ(arrivals, 10);
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u) << "the second touch started nothing";
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u);

  // The same script plays the same run.
  EXPECT_EQ(Play(), first);
}

}  // namespace
