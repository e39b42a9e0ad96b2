/*
 * Steps coroutines that belong to a component and checks in which frame each part of them ran.
 * Runner's routines suspend on the different kinds of wait and leave marks such as "one@1", a
 * label and the frame count at that moment. The fixture owns an engine and one Runner; a test
 * starts a routine through StartRoutine, advances the engine by a known number of frames and
 * compares the marks. Stopping, disabling or destroying the owner is checked through the returned
 * handle and the engine's count of routines.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

/// Runs routines and records what they reached, frame by frame.
class Runner : public Component {
 public:
  std::vector<std::string> marks;
  void Mark(const std::string& what) {
    marks.push_back(what + "@" + std::to_string(Time::frameCount()));
  }

  Routine Frames() {
    Mark("begin");
    co_await NextFrame();
    Mark("one");
    co_await NextFrame();
    Mark("two");
  }
  Routine GameSeconds(float seconds) {
    co_await WaitSeconds(seconds);
    Mark("game");
  }
  Routine RealSeconds(float seconds) {
    co_await WaitRealSeconds(seconds);
    Mark("real");
  }
  // Takes a pointer so the test can change the flag between frames; the flag has to outlive the
  // wait.
  Routine Until(const bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    Mark("until");
  }
  Routine Inner() {
    Mark("inner-begin");
    co_await NextFrame();
    Mark("inner-end");
  }
  Routine Outer() {
    Mark("outer-begin");
    co_await Inner();
    Mark("outer-end");
  }
  // Finishes without suspending, which covers a routine that is complete before its caller could
  // wait for it.
  Routine Immediate() {
    Mark("immediate");
    co_return;
  }
  Routine OuterOfImmediate() {
    co_await Immediate();
    Mark("after-immediate");
  }
  Routine Forever() {
    // Has no end of its own, so it stops just when something else stops it.
    for (;;) {
      Mark("tick");
      co_await NextFrame();
    }
  }
  Routine DisablesSelf() {
    Mark("before");
    // Ends the routine from inside its own step: the code runs on to the next co_await and is not
    // resumed after it.
    enabled(false);
    co_await NextFrame();
    Mark("never");
  }
};

class Routines : public ::testing::Test {
 protected:
  Engine engine;
  // Declared after engine, because this initializer creates a scene object and needs the engine to
  // exist.
  Runner* runner = SceneObject::Create("R")->AddComponent<Runner>();
  using Marks = std::vector<std::string>;
};

TEST_F(Routines, FirstStepRunsAtOnceThenOncePerFrame) {
  runner->StartRoutine(runner->Frames());
  EXPECT_EQ(runner->marks, (Marks{"begin@0"}));
  // One frame more than the routine needs, to show that nothing runs after its end.
  engine.RunFrames(3, 0.02f);
  EXPECT_EQ(runner->marks, (Marks{"begin@0", "one@1", "two@2"}));
  EXPECT_EQ(engine.routines().Count(), 0u);
}

TEST_F(Routines, WaitsInGameTimeFollowTheTimeScaleAndRealTimeDoesNot) {
  Time::timeScale(0.5f);
  runner->StartRoutine(runner->GameSeconds(1.0f));
  runner->StartRoutine(runner->RealSeconds(1.0f));
  // Sixty frames of 1/60 make one real second but half a game second at scale 0.5, so the game
  // wait needs 120 frames.
  engine.RunFrames(60, 1.0f / 60);
  EXPECT_EQ(runner->marks, (Marks{"real@60"}));
  engine.RunFrames(60, 1.0f / 60);
  EXPECT_EQ(runner->marks, (Marks{"real@60", "game@120"}));
}

TEST_F(Routines, WaitUntilChecksFromTheNextFrame) {
  bool flag = true;
  // The flag is already true, yet no mark appears: the condition is not tested during the starting
  // step.
  runner->StartRoutine(runner->Until(&flag));
  EXPECT_TRUE(runner->marks.empty());
  flag = false;
  engine.RunFrames(3, 0.02f);
  EXPECT_TRUE(runner->marks.empty());
  flag = true;
  engine.RunFrame(0.02f);
  // Frames 1 to 3 saw a false flag, so the routine goes on in frame 4.
  EXPECT_EQ(runner->marks, (Marks{"until@4"}));
}

TEST_F(Routines, NestedRoutinesRunInlineAndResumeTheirCaller) {
  runner->StartRoutine(runner->Outer());
  EXPECT_EQ(runner->marks, (Marks{"outer-begin@0", "inner-begin@0"}));
  engine.RunFrame(0.02f);
  // The caller resumes in the same frame in which the inner routine ends, without losing a frame.
  EXPECT_EQ(runner->marks, (Marks{"outer-begin@0", "inner-begin@0", "inner-end@1", "outer-end@1"}));

  runner->marks.clear();
  // The whole chain finishes inside StartRoutine, so the returned handle is already false.
  EXPECT_FALSE(runner->StartRoutine(runner->OuterOfImmediate()));
  EXPECT_EQ(runner->marks, (Marks{"immediate@1", "after-immediate@1"}));
}

TEST_F(Routines, EndWithTheirComponent) {
  RoutineHandle handle = runner->StartRoutine(runner->Forever());
  engine.RunFrame(0.02f);
  EXPECT_TRUE(handle.running());
  runner->enabled(false);
  EXPECT_FALSE(handle.running());
  engine.RunFrames(2, 0.02f);
  // One mark from the start and one from the single frame before disabling; the two later frames
  // add none.
  EXPECT_EQ(runner->marks.size(), 2u);

  runner->enabled(true);
  handle = runner->StartRoutine(runner->Forever());
  Object::Destroy(runner->sceneObject());
  engine.RunFrame(0.02f);
  EXPECT_FALSE(handle.running());
  EXPECT_EQ(engine.routines().Count(), 0u);
}

TEST_F(Routines, StopOneAndARoutineThatDisablesItsOwner) {
  RoutineHandle first = runner->StartRoutine(runner->Forever());
  RoutineHandle second = runner->StartRoutine(runner->Forever());
  runner->StopRoutine(first);
  EXPECT_FALSE(first.running());
  EXPECT_TRUE(second.running());
  runner->StopAllRoutines();
  runner->marks.clear();

  runner->StartRoutine(runner->DisablesSelf());
  engine.RunFrames(2, 0.02f);
  EXPECT_EQ(runner->marks, (Marks{"before@0"}));
  EXPECT_EQ(engine.routines().Count(), 0u);
}

TEST_F(Routines, StartingOnAnInactiveComponentIsRefused) {
  CaptureLog log;
  runner->enabled(false);
  // The body of Frames() does not begin when the routine object is made, so a refused start leaves
  // no "begin" mark.
  EXPECT_FALSE(runner->StartRoutine(runner->Frames()));
  EXPECT_TRUE(runner->marks.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "StartRoutine: the component is not active, so the routine was not "
                           "started: R"));
}

}  // namespace
