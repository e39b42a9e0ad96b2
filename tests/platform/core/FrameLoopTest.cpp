/*
 * Runs whole frames with chosen lengths and checks what components and engine systems see of them.
 * The first tests count fixed steps and read the clock as scale, step length and stalls vary. The
 * next ones compare random draws between engines with equal seeds. The rest register small systems
 * that write their calls to a record, which shows the order of ranks and phases; GetSystem creates
 * such a system on first use, and the test then hands it the log or reads back what it saw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Random.h"
#include "tests/platform/core/Recorder.h"

using namespace platform;

namespace {

// One run of equal frames. The expected count is frames * frameDelta * timeScale / fixedDelta: 10
// frames of 0.05 s with a 0.02 s step make 0.5 / 0.02 = 25.
struct StepCase {
  float frameDelta;
  float timeScale;
  float fixedDelta;
  int frames;
  int expectedFixedSteps;
};

// A case's name from its figures ("Frames60Hz_Scale50pct_Step20ms"), for test names and
// listings instead of a dump of its bytes.
std::string Label(const StepCase& test) {
  // Rounding hides float error, as 1 / (1 / 60) need not be exactly 60. It also keeps decimal
  // points out of the label, since GoogleTest allows only letters, digits and underscores in test
  // names.
  auto rounded = [](float value) { return std::to_string(std::lround(value)); };
  return "Frames" + rounded(1.0f / test.frameDelta) + "Hz_Scale" + rounded(test.timeScale * 100) +
         "pct_Step" + rounded(test.fixedDelta * 1000) + "ms";
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// StepCase.
void PrintTo(const StepCase& test, std::ostream* out) {
  *out << Label(test);
}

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

// Labels must differ from one another, so a new case needs a figure that still differs after
// rounding. At scale 0 no fixed steps run, yet Update is still expected in all 30 frames.
INSTANTIATE_TEST_SUITE_P(Frames, FixedSteps,
                         ::testing::Values(StepCase{0.02f, 1.0f, 0.02f, 50, 50},
                                           StepCase{1.0f / 60, 1.0f, 0.02f, 60, 50},
                                           StepCase{0.05f, 1.0f, 0.02f, 10, 25},
                                           StepCase{1.0f / 60, 0.5f, 0.02f, 120, 50},
                                           StepCase{1.0f / 60, 0.0f, 0.02f, 30, 0},
                                           StepCase{1.0f / 60, 1.0f, 0.01f, 60, 100},
                                           StepCase{1.0f / 30, 2.0f, 0.02f, 30, 100}),
                         [](const auto& test) { return Label(test.param); });

TEST(FrameLoop, MaximumDeltaCapsAStall) {
  Engine engine;
  auto* counter = SceneObject::Create("C")->AddComponent<coretest::Counter>();
  engine.RunFrame(5.0f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
  // One third of a second holds 16 whole steps, 0.32 s; the remaining 0.013 s is too short for
  // another. Real time below still counts the full 5 s.
  EXPECT_EQ(counter->fixedUpdates, 16) << "1/3 s of 0.02 s steps";
  EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 5.0);
}

TEST(FrameLoop, TimeScaleAndStepAreChangeableAndGuarded) {
  Engine engine;
  CaptureLog log;
  Time::timeScale(-1.0f);
  // A negative scale becomes 0, whereas a step of 0 is refused and the previous value kept, with
  // an error.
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
    // The 0.05 s frame holds two whole steps, so this runs twice before the check and keeps the
    // latest value.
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
  // Both runs add the same draws in the same order, so exact float equality is right here.
  EXPECT_EQ(run(), run());
}

TEST(FrameLoop, EachEngineOwnsItsRandomStream) {
  // Random has no engine parameter: the draws come from whichever engine is current when this is
  // called.
  auto draws = [](int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) values.push_back(Random::Value());
    return values;
  };
  Engine alone(EngineSettings{.seed = 7});
  const std::vector<float> expected = draws(6);

  auto first = std::make_unique<Engine>(EngineSettings{.seed = 7});
  std::vector<float> seen = draws(3);
  {
    // A second engine, current while it lives, neither re-seeds nor draws from the first.
    Engine second(EngineSettings{.seed = 99});
    draws(5);
  }
  // With the second engine gone, the first is current again and must go on with its fourth draw. A
  // shared stream would already have moved on by the five draws above.
  const std::vector<float> rest = draws(3);
  seen.insert(seen.end(), rest.begin(), rest.end());
  EXPECT_EQ(seen, expected);
}

/// Records the order in which systems see each phase.
struct PhaseLog {
  std::vector<std::string> calls;
};
// Each pair of rank and letter is a type of its own, so GetSystem yields a separate system for
// each. Rank decides the place in a phase, and the letter is what lands in the log.
template <SystemRank Rank, char Name>
struct RankedSystem final : EngineSystem {
  static constexpr SystemRank kRank = Rank;
  explicit RankedSystem(Engine&) {}
  void OnPhase(FramePhase phase) override {
    if (phase == FramePhase::Input && log) log->calls.push_back(std::string(1, Name));
  }
  PhaseLog* log = nullptr;
};
// Declares no rank. It is expected after the ranked systems even though the test creates it first.
struct UnrankedSystem final : EngineSystem {
  explicit UnrankedSystem(Engine&) {}
  void OnPhase(FramePhase phase) override {
    if (phase == FramePhase::Input && log) log->calls.push_back("u");
  }
  PhaseLog* log = nullptr;
};

TEST(FrameLoop, SystemsRunByRankNotByFirstUse) {
  Engine engine;
  PhaseLog log;
  using Late = RankedSystem<SystemRank::Social, 'c'>;
  using Early = RankedSystem<SystemRank::Input, 'a'>;
  using Middle = RankedSystem<SystemRank::Ui, 'b'>;
  engine.GetSystem<UnrankedSystem>().log = &log;
  engine.GetSystem<Late>().log = &log;
  engine.GetSystem<Early>().log = &log;
  engine.GetSystem<Middle>().log = &log;
  engine.RunFrame(0.0f);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a", "b", "c", "u"}));
}

/// Creates an earlier- and a later-ranked system the first time it runs.
struct SpawningSystem final : EngineSystem {
  static constexpr SystemRank kRank = SystemRank::Ui;
  // Keeps the engine because OnPhase asks it for new systems while the phase is still running. The
  // log has no null check here, so it must be set before the first frame.
  explicit SpawningSystem(Engine& owner) : engine(owner) {}
  void OnPhase(FramePhase phase) override {
    if (phase != FramePhase::Input) return;
    log->calls.push_back("s");
    if (spawned) return;
    // Set once so that later frames create nothing. On the first pass rank Input already lies
    // behind this system and Social still ahead, which is why only the latter can join.
    spawned = true;
    engine.GetSystem<RankedSystem<SystemRank::Input, 'a'>>().log = log;
    engine.GetSystem<RankedSystem<SystemRank::Social, 'c'>>().log = log;
  }
  Engine& engine;
  PhaseLog* log = nullptr;
  bool spawned = false;
};

TEST(FrameLoop, ASystemMadeDuringAPhaseJoinsAtItsRank) {
  Engine engine;
  PhaseLog log;
  engine.GetSystem<SpawningSystem>().log = &log;
  engine.RunFrame(0.0f);
  // The later one joins this pass; the earlier one waits for the next, and none runs twice.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"s", "c"}));
  log.calls.clear();
  engine.RunFrame(0.0f);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"a", "s", "c"}));
}

/// Records every phase it is called in; declares the phases it acts in.
struct PhasedSystem final : EngineSystem {
  // The engine reads this set to decide when to call the system, so OnPhase needs no test of its
  // own.
  static constexpr PhaseSet kPhases = Phases(FramePhase::Input, FramePhase::RopeStep);
  explicit PhasedSystem(Engine&) {}
  void OnPhase(FramePhase phase) override { seen.push_back(phase); }
  std::vector<FramePhase> seen;
};
// Without a phase set a system is called in all phases, which makes its record the full order of a
// frame.
struct EveryPhaseSystem final : EngineSystem {
  explicit EveryPhaseSystem(Engine&) {}
  void OnPhase(FramePhase phase) override { seen.push_back(phase); }
  std::vector<FramePhase> seen;
};

TEST(FrameLoop, ASystemIsCalledOnlyInThePhasesItDeclares) {
  Engine engine(EngineSettings{.fixedDeltaTime = 0.02f});
  auto& phased = engine.GetSystem<PhasedSystem>();
  auto& every = engine.GetSystem<EveryPhaseSystem>();
  // A frame as long as the step holds exactly one fixed step, so each step phase appears once in
  // the lists below.
  engine.RunFrame(0.02f);
  using P = FramePhase;
  EXPECT_EQ(phased.seen, (std::vector<P>{P::Input, P::RopeStep}));
  EXPECT_EQ(every.seen,
            (std::vector<P>{P::Input, P::PhysicsStep, P::RopeStep, P::PhysicsEvents, P::RopeEvents,
                            P::AfterRoutines, P::EndOfFrame, P::Render}));
}

}  // namespace
