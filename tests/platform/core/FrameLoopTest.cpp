#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Random.h"
#include "tests/platform/core/Recorder.h"

using namespace platform;

namespace {

struct StepCase {
  float frameDelta;
  float timeScale;
  float fixedDelta;
  int frames;
  int expectedFixedSteps;
};

class FixedSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedSteps, CountFollowsScaledTimeAndStep) {
  const StepCase c = GetParam();
  Engine engine;
  Time::timeScale(c.timeScale);
  Time::fixedDeltaTime(c.fixedDelta);
  auto* counter = SceneObject::Create("C")->AddComponent<coretest::Counter>();
  engine.RunFrames(c.frames, c.frameDelta);
  EXPECT_EQ(counter->fixedUpdates, c.expectedFixedSteps);
  EXPECT_EQ(counter->updates, c.frames);
  EXPECT_NEAR(Time::time(), c.frameDelta * c.timeScale * c.frames, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Frames, FixedSteps,
                         ::testing::Values(StepCase{0.02f, 1.0f, 0.02f, 50, 50},
                                           StepCase{1.0f / 60, 1.0f, 0.02f, 60, 50},
                                           StepCase{0.05f, 1.0f, 0.02f, 10, 25},
                                           StepCase{1.0f / 60, 0.5f, 0.02f, 120, 50},
                                           StepCase{1.0f / 60, 0.0f, 0.02f, 30, 0},
                                           StepCase{1.0f / 60, 1.0f, 0.01f, 60, 100},
                                           StepCase{1.0f / 30, 2.0f, 0.02f, 30, 100}));

TEST(FrameLoop, MaximumDeltaCapsAStall) {
  Engine engine;
  auto* counter = SceneObject::Create("C")->AddComponent<coretest::Counter>();
  engine.RunFrame(5.0f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
  EXPECT_EQ(counter->fixedUpdates, 16) << "1/3 s of 0.02 s steps";
  EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 5.0);
}

TEST(FrameLoop, TimeScaleAndStepAreChangeableAndGuarded) {
  Engine engine;
  CaptureLog log;
  Time::timeScale(-1.0f);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Time::fixedDeltaTime(0.0f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "Time.fixedDeltaTime must be greater than 0; kept 0.020000"));
  Time::fixedDeltaTime(0.005f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.005f);
}

TEST(FrameLoop, DeltaInsideFixedUpdateIsTheStep) {
  struct Probe : Component {
    void FixedUpdate() override { seen = Time::deltaTime(); }
    void Update() override { frame = Time::deltaTime(); }
    float seen = 0, frame = 0;
  };
  Engine engine;
  auto* probe = SceneObject::Create("P")->AddComponent<Probe>();
  engine.RunFrame(0.05f);
  EXPECT_FLOAT_EQ(probe->seen, 0.02f);
  EXPECT_FLOAT_EQ(probe->frame, 0.05f);
}

TEST(FrameLoop, SeededRunsRepeat) {
  auto run = [] {
    Engine engine(EngineSettings{.seed = 1234});
    float sum = 0;
    for (int i = 0; i < 100; ++i) sum += Random::Range(0.0f, 1.0f);
    return sum;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
