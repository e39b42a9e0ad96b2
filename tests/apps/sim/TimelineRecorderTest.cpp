// The recorder on the real managers: times count from gameplay start, a purchase carries
// its track, level and price, spending is not earning, and nothing before start counts.
#include <gtest/gtest.h>

#include "apps/sim/TimelineRecorder.h"
#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "framework/rank/Rank.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"

namespace sim {
namespace {

using Kind = TimelineEvent::Kind;

// The recorder watches real managers while the test steps the engine by hand. Frames runs the
// engine and then lets the recorder look at the finished frame; cuts and unlocks are reported by
// direct calls, while the purchase is picked up without one. Finish then hands over the timeline
// that the checks read.
class TimelineRecorderTest : public ::testing::Test {
 protected:
  TimelineRecorderTest() {
    platform::Prefs::Use(nullptr);
    platform::SceneObject::Create("Hub")->AddComponent<Managers::ActionManager>();
    platform::SceneObject* holder = platform::SceneObject::Create("Core");
    // The holder stays inactive until autoStart is off, so that waking the manager does not begin
    // the game: the test needs frames before the start.
    holder->SetActive(false);
    core = holder->AddComponent<Managers::CoreManager>();
    core->autoStart = false;
    holder->SetActive(true);
    rank = platform::SceneObject::Create("Rank")->AddComponent<Rank>();
    rank->guid = "speed";
    rank->name = "Speed";
    rank->price.seedValues = {10, 25};
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // A quarter second is exact in binary, so four frames add up to exactly one second.
      engine.RunFrame(0.25f);
      recorder.AfterFrame();
    }
  }

  // The engine is built before the constructor body creates objects, and the recorder is destroyed
  // before the engine.
  platform::CaptureLog log;
  platform::Engine engine;
  Managers::CoreManager* core = nullptr;
  Rank* rank = nullptr;
  TimelineRecorder recorder;
};

TEST_F(TimelineRecorderTest, RecordsFromGameplayStartOnward) {
  Frames(2);
  // This money stays in the balance, but must not count as earned.
  core->EarnMoney(5);
  recorder.RecordCut("Basic", 1);
  EXPECT_FALSE(recorder.Started());

  core->StartGame();
  Frames(4);
  core->EarnMoney(20);
  recorder.RecordCut("Basic", 2);
  Frames(2);
  // The price is read and paid before the level rises, since the next level costs 25 instead of
  // 10.
  ASSERT_TRUE(core->SpendMoney(rank->GetNextLevelPrice()));
  rank->BuyNextLevel();
  recorder.RecordUnlock("Stone", 1);
  Frames(4);
  recorder.SetPegKinds(2, 1);

  const Timeline timeline = recorder.Finish();
  // The cut made before the start is not among the five.
  ASSERT_EQ(timeline.events.size(), 5u);
  EXPECT_EQ(timeline.events[0].kind, Kind::Start);
  EXPECT_EQ(timeline.events[0].money, 5);
  EXPECT_EQ(timeline.events[1].kind, Kind::LevelStart) << "the level in play starts with it";
  EXPECT_EQ(timeline.events[1].level, 0);
  EXPECT_EQ(timeline.events[2].kind, Kind::Cut);
  EXPECT_DOUBLE_EQ(timeline.events[2].time, 1);
  EXPECT_EQ(timeline.events[2].money, 25);
  const TimelineEvent& purchase = timeline.events[3];
  EXPECT_EQ(purchase.kind, Kind::Purchase);
  // Six frames after the start: 6 * 0.25 = 1.5 s.
  EXPECT_DOUBLE_EQ(purchase.time, 1.5);
  EXPECT_EQ(purchase.name, "Speed");
  EXPECT_EQ(purchase.level, 1);
  EXPECT_EQ(purchase.amount, 10);
  // 5 + 20 - 10 = 15.
  EXPECT_EQ(purchase.money, 15);
  EXPECT_EQ(timeline.events[4].kind, Kind::Unlock);
  EXPECT_EQ(timeline.events[3].level, 1);

  EXPECT_EQ(timeline.tracks, std::vector<std::string>{"Speed"});
  EXPECT_DOUBLE_EQ(timeline.endTime, 2.5);
  // One sample per second of gameplay (0, 1 and 2 s) and one at the end.
  ASSERT_EQ(timeline.samples.size(), 4u);
  EXPECT_EQ(timeline.samples[1].levels, std::vector<int>{0});
  EXPECT_EQ(timeline.samples.back().levels, std::vector<int>{1});
  // Neither the 5 from before the start nor the 10 spent changes this total.
  EXPECT_EQ(timeline.samples.back().earned, 20);
  EXPECT_EQ(timeline.samples.back().money, 15);
  EXPECT_EQ(timeline.pegKinds, 2);
}

}  // namespace
}  // namespace sim
