// Performance tiers: start state, the drop timing on an unbroken slow run, the Low-tier
// frame-rate cap, persistence, and the statistics text.
#include <gtest/gtest.h>

#include "framework/core/ActionManager.h"
#include "framework/core/AdaptivePerformance.h"
#include "framework/core/CoreManager.h"
#include "platform/input/TouchInput.h"
#include "platform/render/QualitySettings.h"
#include "tests/framework/core/FrameworkFixture.h"

namespace framework_test {
namespace {

using Tier = AdaptivePerformance::PerformanceTiers;
using Managers::ActionManager;
using Managers::CoreManager;
using platform::Prefs;

// Frame times that are exact in binary, so that a run of them sums exactly.
constexpr float kFast = 1.0f / 64.0f;  // 64 fps
constexpr float kSlow = 1.0f / 32.0f;  // 32 fps

class PerformanceTest : public FrameworkTest {
 protected:
  PerformanceTest() {
    Make<platform::TouchInput>("Touch");
    hub->OnPerformanceDropMid.Add([this] { ++dropsToMid; });
    hub->OnPerformanceDropLow.Add([this] { ++dropsToLow; });
  }
  void StartTiers() {
    platform::SceneObject* coreHolder = platform::SceneObject::Create("Core");
    coreHolder->SetActive(false);
    coreHolder->AddComponent<CoreManager>()->autoStart = false;
    coreHolder->SetActive(true);
    tiers = Make<AdaptivePerformance>("Tiers");
    Frames(200, kFast);  // the smoothed frame time settles at 64 fps
  }
  /// Slow frames until the first one that counts (the smoothed rate falls below 50).
  void EnterSlowRun() {
    while (DropTimer() == 0) Frames(1, kSlow);
  }
  float DropTimer() const {
    return *AdaptivePerformance::StaticType()
                .FindField("_fpsDropTimer")
                ->Get<float>(static_cast<platform::Object*>(tiers));
  }

  ActionManager* hub = Make<ActionManager>("Hub");
  AdaptivePerformance* tiers = nullptr;
  int dropsToMid = 0;
  int dropsToLow = 0;
};

TEST_F(PerformanceTest, FreshStoreStartsHighAtTheAimedRate) {
  StartTiers();
  EXPECT_EQ(tiers->ActivePerformanceTier(), Tier::High);
  EXPECT_EQ(platform::Application::targetFrameRate(), 60);
  EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), 2);
  EXPECT_EQ(tiers->GetStats(), "Performance Tier: High\nLocked FPS: 60");
}

TEST_F(PerformanceTest, StepsDownOnlyAfterMoreThanTheDetectionDuration) {
  StartTiers();
  EnterSlowRun();
  Frames(159, kSlow);  // 160 counted slow frames: exactly 5 s, not more
  EXPECT_FLOAT_EQ(DropTimer(), 5.0f);
  EXPECT_EQ(tiers->ActivePerformanceTier(), Tier::High);
  Frames(1, kSlow);
  EXPECT_EQ(tiers->ActivePerformanceTier(), Tier::Mid);
  EXPECT_EQ(dropsToMid, 1);
  EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), 1);
  EXPECT_EQ(DropTimer(), 0);
  EXPECT_EQ(tiers->GetStats(), "Performance Tier: Mid\nLocked FPS: 60");

  // Mid to Low needs a new run of its own, and Low then caps the frame rate after a third.
  Frames(160, kSlow);
  EXPECT_EQ(tiers->ActivePerformanceTier(), Tier::Mid);
  Frames(1, kSlow);
  EXPECT_EQ(tiers->ActivePerformanceTier(), Tier::Low);
  EXPECT_EQ(dropsToLow, 1);
  EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), 0);
  Frames(161, kSlow);
  EXPECT_EQ(platform::Application::targetFrameRate(), 30);
  EXPECT_EQ(DropTimer(), 0);
  Frames(400, kSlow);  // capped: nothing happens any more
  EXPECT_EQ(DropTimer(), 0);
  EXPECT_EQ(dropsToMid + dropsToLow, 2);
}

TEST_F(PerformanceTest, SlowRunCountsRealFrameTimeBeyondTheStepClamp) {
  StartTiers();
  EnterSlowRun();
  // Half-second frames exceed the engine's 1/3 s step clamp; the timer takes them whole.
  const float before = DropTimer();
  Frames(1, 0.5f);
  EXPECT_FLOAT_EQ(DropTimer(), before + 0.5f);
  Frames(9, 0.5f);
  EXPECT_EQ(tiers->ActivePerformanceTier(), Tier::Mid);
}

TEST_F(PerformanceTest, OneFastFrameRestartsTheRun) {
  StartTiers();
  EnterSlowRun();
  Frames(127, kSlow);  // 4 s
  EXPECT_FLOAT_EQ(DropTimer(), 4.0f);
  // Fast frames lift the smoothed rate back over the threshold: the timer restarts at 0.
  while (DropTimer() != 0) Frames(1, 1.0f / 100.0f);
  EnterSlowRun();
  Frames(150, kSlow);
  EXPECT_EQ(tiers->ActivePerformanceTier(), Tier::High);
}

TEST_F(PerformanceTest, LowTierWithTheCapAlreadySetDoesNothing) {
  Prefs::SetInt("performance_tier", 0);
  StartTiers();
  EXPECT_EQ(tiers->ActivePerformanceTier(), Tier::Low);
  platform::Application::targetFrameRate(30);
  Frames(600, kSlow);
  EXPECT_EQ(DropTimer(), 0);
  EXPECT_EQ(platform::Application::targetFrameRate(), 30);
}

TEST_F(PerformanceTest, TierIsStoredAtDestruction) {
  StartTiers();
  EnterSlowRun();
  Frames(200, kSlow);
  EXPECT_FALSE(Prefs::HasKey("performance_tier"));
  platform::Object::DestroyImmediate(tiers->sceneObject());
  EXPECT_EQ(Prefs::GetInt("performance_tier", -1), 1);
}

}  // namespace
}  // namespace framework_test
