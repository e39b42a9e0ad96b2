// Timing helpers: the chronometer over a level and its text, the delayed call, calls
// spread over frames, and the time scale with the physics step in proportion.
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/ActionManager.h"
#include "framework/helpers/Chronometer.h"
#include "framework/helpers/DelayedCall.h"
#include "framework/helpers/MultiCommandPerFrame.h"
#include "framework/helpers/TimeScaleController.h"
#include "platform/core/Time.h"
#include "tests/framework/core/FrameworkFixture.h"

namespace {

using Helpers::Chronometer;
using Helpers::MultiCommandPerFrame;
using platform::LogLevel;

// Runs the time helpers on frames of known length and compares their timers, call counts and the
// engine's time settings with worked figures. Most steps are a quarter second, which binary floats
// hold exactly, so eight of them make 2 s without rounding. The chronometers and the delayed call
// get one frame to start before their time is counted. A check made right after a direct call,
// with no frame between, shows what that call did at once.
class TimingTest : public framework_test::FrameworkTest {};

TEST_F(TimingTest, TheChronometerFollowsTheLevelAndFormatsItsTime) {
  auto* hub = Make<Managers::ActionManager>("Hub");
  auto* chronometer = Make<Chronometer>("Clock");
  auto* manual = Make<Chronometer>("Manual");
  // Set before the first frame, so this clock starts without following the level and stays at 0
  // through the game below.
  manual->runOnGameplay = false;
  Frames(1);
  Frames(4, 0.25f);
  EXPECT_FLOAT_EQ(chronometer->timer, 0.0f);

  hub->OnGameStarted();
  Frames(4, 0.25f);
  hub->OnGameWin();
  Frames(4, 0.25f);
  EXPECT_FLOAT_EQ(chronometer->timer, 1.0f);
  EXPECT_FLOAT_EQ(manual->timer, 0.0f);
  // Winning stops the clock but keeps its reading; a new level sets it to 0 at once, without a
  // frame.
  hub->OnNewLevelLoaded();
  EXPECT_FLOAT_EQ(chronometer->timer, 0.0f);

  struct Case {
    float seconds;
    const char* text;
  };
  // 3725.5 s are 1 h, 2 min, 5 s and 500 ms. The 0.4 ms of the second case show as 000, and 90000
  // s, which are 25 hours, wrap past 24 to 01.
  for (const Case& test : {Case{3725.5f, "  01:02:05:500"}, Case{0.0004f, "  00:00:00:000"},
                           Case{90000.0f, "  01:00:00:000"}}) {
    manual->timer = test.seconds;
    EXPECT_EQ(manual->GetStats(), test.text);
  }

  platform::Object::DestroyImmediate(chronometer->sceneObject());
  hub->OnGameStarted();  // nothing left subscribed
  // The manual clock is still alive, so a count of zero also shows that it holds no subscription.
  EXPECT_EQ(hub->OnGameStarted.Count(), 0u);
}

TEST_F(TimingTest, ADelayedCallWaitsGameTime) {
  auto* delayed = Make<Helpers::DelayedCall>("Delayed");
  int calls = 0;
  delayed->call.AddListener([&] { ++calls; });
  Frames(1, 0.25f);  // start
  // Seven quarters make 1.75 s, short of the 2 s delay; the frames at scale 0 add nothing, and one
  // more quarter completes it.
  Frames(7, 0.25f);
  EXPECT_EQ(calls, 0);
  platform::Time::timeScale(0);
  Frames(4, 0.25f);
  EXPECT_EQ(calls, 0);
  platform::Time::timeScale(1);
  Frames(1, 0.25f);
  EXPECT_EQ(calls, 1);
  Frames(4, 0.25f);
  EXPECT_EQ(calls, 1);
}

TEST_F(TimingTest, CallsAreSpreadOverFramesWithinTheTotalDuration) {
  std::vector<int> indices;
  std::vector<std::size_t> perFrame;
  MultiCommandPerFrame* spread =
      MultiCommandPerFrame::Create([&](int index) { indices.push_back(index); }, 10, 1.0f, 0.5f);
  ASSERT_NE(spread, nullptr);
  // The period is the total divided by the count, 1.0 / 10, as long as that stays under the
  // maximum of 0.5; further down, 10.0 / 10 is cut to 0.05.
  EXPECT_FLOAT_EQ(spread->commandPeriod(), 0.1f);
  int completed = 0;
  spread->OnCommandsCompleted.Add([&] { ++completed; });
  // Held as a Ref because the object removes itself after the last command; the loop ends there,
  // with six frames as its bound.
  platform::Ref<platform::SceneObject> holder = spread->sceneObject();
  EXPECT_EQ(holder->name(), "multi_command");
  for (int frame = 0; frame < 6 && holder; ++frame) {
    const std::size_t before = indices.size();
    Frames(1, 0.25f);
    perFrame.push_back(indices.size() - before);
  }
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // The first frame starts it; then two or three a frame as the remainder carries.
  EXPECT_EQ(perFrame, (std::vector<std::size_t>{2, 3, 2, 3}));
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(holder);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Info, "Total time of commands "));

  int quickCalls = 0;
  MultiCommandPerFrame* quick =
      MultiCommandPerFrame::Create([&](int) { ++quickCalls; }, 10, 10.0f, 0.05f);
  EXPECT_FLOAT_EQ(quick->commandPeriod(), 0.05f);
  // It removes itself once done, so only what it called is read afterwards.
  Frames(30, 1.0f / 60.0f);
  EXPECT_EQ(quickCalls, 10);

  // Nothing is created for a zero period, so a caller has to expect a null pointer.
  EXPECT_EQ(MultiCommandPerFrame::Create([](int) {}, 3, 1.0f, 0.0f), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "MultiCommandPerFrame.Create needs positive durations "
                           "(maxTotalDuration 1, maximumPeriod 0)"));
}

TEST_F(TimingTest, TheTimeScaleKeepsThePhysicsStepInProportion) {
  // This is the step at scale 1, from which the later ones follow: 0.5 gives 0.01 and 2 gives
  // 0.04.
  platform::Time::fixedDeltaTime(0.02f);
  auto* controller = Make<Helpers::TimeScaleController>("Time");
  controller->SetTimeScale(0.5f);
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 0.5f);
  EXPECT_FLOAT_EQ(platform::Time::fixedDeltaTime(), 0.01f);
  controller->SetTimeScale(-3);  // read back as 0: the step stays, no step runs anyway
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 0.0f);
  EXPECT_FLOAT_EQ(platform::Time::fixedDeltaTime(), 0.01f);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  // A smooth change over real time, also out of a pause.
  controller->LerpTimeScale(2, 1);
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(platform::Time::fixedDeltaTime(), 0.02f);
  Frames(3, 0.25f);
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 2.0f);
  EXPECT_FLOAT_EQ(platform::Time::fixedDeltaTime(), 0.04f);
}

}  // namespace
