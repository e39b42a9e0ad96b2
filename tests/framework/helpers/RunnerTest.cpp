// The runner template: forward motion while a game runs, drags kept inside the lateral
// range, the tilt and its decay, pause, and the physics-step mode; the finger picture.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "framework/helpers/FingerSimulator.h"
#include "framework/helpers/SimpleRunnerController.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/TouchInput.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/framework/core/FrameworkFixture.h"

namespace {

using HarborTemplate::Controllers::SimpleRunnerController;
using platform::ScriptedInput;
using platform::Vec3;

// Drives a runner with scripted fingers through simulated frames and checks its position and tilt
// against figures worked out by hand. The constructor puts input, hub and core in place, Runner()
// adds the character and lets it start, and the test then sets its fields, starts the game and
// runs frames. Drag() installs a script whose times are on the engine's clock, so a drag has to
// lie later than the frames already run. With frames of 0.02 s, 50 make one second, in which the
// runner covers 2 units.
class RunnerTest : public framework_test::FrameworkTest {
 protected:
  RunnerTest() {
    Make<platform::TouchInput>("Input");
    Make<Managers::ActionManager>("Hub");
    core = platform::SceneObject::Create("Core")->AddComponent<Managers::CoreManager>();
    // With autoStart off the game waits for StartGame(), so a test can watch the runner stand
    // still before it.
    core->autoStart = false;
  }
  SimpleRunnerController* Runner(SimpleRunnerController::UpdateMethods method =
                                     SimpleRunnerController::UpdateMethods::Transform) {
    platform::SceneObject* holder = platform::SceneObject::Create("Runner");
    // Physics mode gets its collider and kinematic body before the controller is added, so they
    // are there when it starts.
    if (method == SimpleRunnerController::UpdateMethods::Physic) {
      holder->AddComponent<platform::SphereCollider>();
      auto* body = holder->AddComponent<platform::RigidBody>();
      body->isKinematic(true);
    }
    auto* runner = holder->AddComponent<SimpleRunnerController>();
    runner->updateMethod = method;
    // The start frame also moves the clock by 0.02 s; whatever a test sets on the returned runner
    // comes after this start.
    Frames(1, kFrame);  // start
    return runner;
  }
  /// A drag of `dx` pixels in every frame from time `from` on, `frames` times.
  void Drag(float dx, int frames, double from) {
    ScriptedInput script;
    script.FingerDown(from, 0, {500, 500});
    for (int i = 1; i <= frames; ++i) {
      // Positions are absolute, so move i puts the finger at 500 + dx × i and the step between two
      // frames stays dx. The finger is not lifted at the end.
      script.FingerMove(from + kFrame * i, 0, {500 + dx * static_cast<float>(i), 500});
    }
    // A second Drag() replaces the script instead of adding to it.
    platform::InputSystem::Get().SetSource(std::make_unique<ScriptedInput>(std::move(script)));
  }
  Vec3 Position(const SimpleRunnerController* runner) const {
    return runner->transform()->position();
  }

  static constexpr float kFrame = 0.02f;
  Managers::CoreManager* core = nullptr;
};

TEST_F(RunnerTest, TheRunnerAdvancesOnlyWhileAGameRuns) {
  SimpleRunnerController* runner = Runner();
  Frames(50, kFrame);
  EXPECT_EQ(Position(runner), Vec3(0.0f));
  core->StartGame();
  Frames(50, kFrame);
  EXPECT_NEAR(Position(runner).z, 2.0f, 1e-4f);
  // A won game holds the runner where it is: another second leaves z at 2.
  core->WinGame();
  Frames(50, kFrame);
  EXPECT_NEAR(Position(runner).z, 2.0f, 1e-4f);
}

TEST_F(RunnerTest, DragsSteerWithinTheRangeAndPauseStopsOnlyTheForwardMotion) {
  SimpleRunnerController* runner = Runner();
  runner->clampMaxInput = true;
  core->StartGame();
  // Paused before a frame of the game has run, so z has to stay at 0 while the drag still moves x.
  runner->Pause();
  // 300 pixels in one frame count as 100: 100 × 1 × 1/60 s = 1.67 units, clamped to 1.
  Drag(300, 1, 0.1);
  Frames(10, kFrame);
  EXPECT_NEAR(Position(runner).x, 1.0f, 1e-4f);
  EXPECT_NEAR(Position(runner).z, 0.0f, 1e-6f);

  runner->clampMaxInput = false;
  // Five such moves add up to -4.17 units from x = 1, so the left edge at -1 stops them. The clock
  // stands at 0.22 s here, hence the start at 0.3.
  Drag(-50, 5, 0.3);  // 50 pixels a frame: 0.83 units a frame to the left
  Frames(20, kFrame);
  EXPECT_NEAR(Position(runner).x, -1.0f, 1e-4f);

  // Ten frames of 0.02 s at 2 units a second give 0.4, so the paused time is not made up.
  runner->Continue();
  Frames(10, kFrame);
  EXPECT_NEAR(Position(runner).z, 0.4f, 1e-4f);
}

TEST_F(RunnerTest, TheSameDragSteersAndTiltsTheSameAtAnyFrameRate) {
  struct Result {
    float lateral;
    float tilt;
  };
  auto play = [&](int framesPerSecond) {
    // The old engine goes before the next is built, and the constructor's setup is repeated
    // because it was made on the old one.
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    Make<platform::TouchInput>("Input");
    Make<Managers::ActionManager>("Hub");
    core = platform::SceneObject::Create("Core")->AddComponent<Managers::CoreManager>();
    core->autoStart = false;
    SimpleRunnerController* runner = Runner();
    // A range of 100 keeps the 2 units of travel clear of the clamp, and the zero deceleration
    // below lets the tilt add up without loss.
    runner->movementRange = 100;
    runner->rotationMethod = SimpleRunnerController::RotationMethods::Rotate;
    runner->rotationSensitivity = 600;
    runner->rotationDeceleration = 0;
    core->StartGame();
    runner->Pause();
    // 120 pixels to the right over half a second, in even steps of this frame rate.
    const float frame = 1.0f / static_cast<float>(framesPerSecond);
    const int steps = framesPerSecond / 2;
    ScriptedInput script;
    script.FingerDown(0.1, 0, {500, 500});
    for (int i = 1; i <= steps; ++i) {
      // At 30 fps this gives 15 moves of 8 pixels, at 120 fps 60 moves of 2; the float factor
      // comes first, so the division by steps keeps its fraction.
      script.FingerMove(0.1 + frame * i, 0, {500 + 120.0f * i / steps, 500});
    }
    platform::InputSystem::Get().SetSource(std::make_unique<ScriptedInput>(std::move(script)));
    Frames(framesPerSecond, frame);
    return Result{Position(runner).x, runner->currentRotationAngle};
  };
  // 120 pixels × sensitivity 1 at 1/60 s a pixel: 2 units; 2 units × 600 / 60: 20 degrees.
  for (int framesPerSecond : {30, 60, 120}) {
    const Result result = play(framesPerSecond);
    EXPECT_NEAR(result.lateral, 2.0f, 0.02f) << framesPerSecond << " fps";
    EXPECT_NEAR(result.tilt, 20.0f, 0.2f) << framesPerSecond << " fps";
  }
}

TEST_F(RunnerTest, ACharacterOffTheLineIsPulledIntoTheRangeAtTheFirstDrag) {
  SimpleRunnerController* runner = Runner();
  runner->transform()->position({5, 0, 0});
  core->StartGame();
  runner->Pause();
  // The clamp acts when a drag is handled: this pixel pushes further right, yet x drops from 5 to
  // the edge at 1.
  Drag(1, 1, 0.1);
  Frames(10, kFrame);
  EXPECT_NEAR(Position(runner).x, 1.0f, 1e-4f);
}

TEST_F(RunnerTest, TheTiltDecaysAtItsRateAndStaysWithinItsLimit) {
  SimpleRunnerController* runner = Runner();
  runner->rotationMethod = SimpleRunnerController::RotationMethods::Rotate;
  core->StartGame();
  runner->ChangeRotation(10);
  Frames(250, kFrame);  // 5 s
  // The tilt loses 1 degree a second, so 10 becomes 5. The transform still shows the angle from
  // before the last frame's decay of 0.02, hence 5.02.
  EXPECT_NEAR(runner->currentRotationAngle, 5.0f, 1e-3f);
  EXPECT_NEAR(runner->transform()->eulerAngles().y, 5.02f, 1e-2f);
  // Six more seconds would take the angle below zero, but the decay stops at exactly 0.
  Frames(300, kFrame);
  EXPECT_EQ(runner->currentRotationAngle, 0.0f);
  // No frame runs between these calls and their checks, so the limit of 70 degrees either way is
  // applied inside ChangeRotation itself.
  runner->ChangeRotation(500);
  EXPECT_EQ(runner->currentRotationAngle, 70.0f);
  runner->ChangeRotation(-500);
  EXPECT_EQ(runner->currentRotationAngle, -70.0f);
}

TEST_F(RunnerTest, InPhysicsModeTheBodyMovesInStepsAtTheSameSpeedAndStillSteers) {
  // Set before Runner(), whose start frame then supplies the first half of a 0.04 s step.
  platform::Time::fixedDeltaTime(0.04f);
  SimpleRunnerController* runner = Runner(SimpleRunnerController::UpdateMethods::Physic);
  core->StartGame();
  Frames(1, kFrame);  // completes a step: 2 units a second × 0.04 s
  EXPECT_NEAR(Position(runner).z, 0.08f, 1e-5f);
  Frames(1, kFrame);  // half a step: no move
  EXPECT_NEAR(Position(runner).z, 0.08f, 1e-5f);
  Drag(10, 1, 0.1);
  Frames(48, kFrame);
  // The 50 frames since the game started hold 25 steps of 0.08 units; the tolerance leaves room
  // for one step more or less.
  EXPECT_NEAR(Position(runner).z, 2.0f, 0.09f);
  // The drag happened in a frame between steps; the next step carried it (10 × 1/60).
  EXPECT_NEAR(Position(runner).x, 10.0f / 60.0f, 1e-4f);
}

TEST_F(RunnerTest, TheFingerPictureFollowsTheMouseWhileItsKeyIsHeld) {
  auto* picture = Make<Helpers::FingerSimulator>("Finger");
  Frames(1, 0.05f);
  ScriptedInput script;
  script.MouseMove(0.1, {100, 200})
      .KeyDown(0.1, platform::KeyCode::LeftShift)
      .KeyUp(0.2, platform::KeyCode::LeftShift);
  script.KeyDown(0.3, platform::KeyCode::LeftControl);
  platform::InputSystem::Get().SetSource(std::make_unique<ScriptedInput>(std::move(script)));
  // These frames see 0.10, 0.15 and 0.20 s, and the key is up again in the third, which would
  // otherwise have brought x to 87.5.
  Frames(3, 0.05f);
  // Two frames held at 10 per second × 0.05 s: halfway, then three quarters.
  EXPECT_NEAR(picture->transform()->position().x, 75.0f, 1e-3f);
  EXPECT_NEAR(picture->transform()->position().y, 150.0f, 1e-3f);
  Frames(4, 0.05f);
  EXPECT_NEAR(picture->transform()->position().x, 75.0f, 1e-3f);
  // Left Control goes down at 0.3 s and stays down; by 0.6 s the picture is at half scale.
  Frames(4, 0.05f);
  EXPECT_TRUE(picture->fingerScaled);
  EXPECT_NEAR(picture->transform()->localScale().x, 0.5f, 1e-4f);
}

}  // namespace
