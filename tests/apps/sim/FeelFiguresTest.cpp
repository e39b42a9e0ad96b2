// The feel figures on made-up timelines: the windows they count over, the stretches at
// either end, kinds unlocked twice or at start, and the targets' limits.
#include <gtest/gtest.h>

#include "apps/sim/FeelFigures.h"

namespace sim {
namespace {

using Kind = TimelineEvent::Kind;

struct TimelineBuilder {
  Timeline timeline;
  explicit TimelineBuilder(double end) {
    timeline.endTime = end;
    timeline.events.push_back({.kind = Kind::Start});
  }
  TimelineBuilder& At(double time, Kind kind, std::string name = "") {
    timeline.events.push_back({.kind = kind, .time = time, .name = std::move(name)});
    return *this;
  }
  TimelineBuilder& Kinds(int total, int atStart) {
    timeline.pegKinds = total;
    timeline.pegKindsUnlockedAtStart = atStart;
    return *this;
  }
};

TEST(FeelFigures, AreEmptyWhenGameplayNeverStarted) {
  Timeline timeline;
  timeline.endTime = 100;
  const FeelFigures feel = ComputeFeel(timeline);
  for (const FeelTarget& target : FeelTargets()) {
    EXPECT_FALSE(feel.*target.figure) << target.key;
    EXPECT_FALSE(Meets(feel, target)) << target.key;
  }
}

TEST(FeelFigures, FirstCutAndFirstUpgradeAreTheEarliestOfTheirKind) {
  const Timeline timeline = TimelineBuilder(40)
                                .At(2.5, Kind::Cut, "Basic")
                                .At(4, Kind::Cut, "Basic")
                                .At(21, Kind::Purchase, "Income")
                                .At(30, Kind::Purchase, "Speed")
                                .timeline;
  const FeelFigures feel = ComputeFeel(timeline);
  EXPECT_DOUBLE_EQ(*feel.firstCutSeconds, 2.5);
  EXPECT_DOUBLE_EQ(*feel.firstUpgradeSeconds, 21);
}

TEST(FeelFigures, GapsCountBothEndsOfTheirWindow) {
  struct Case {
    const char* name;
    double end;
    std::vector<double> purchases;
    double expected;
  };
  const Case cases[] = {
      {"the wait for the first purchase", 200, {75, 100, 130}, 75},
      {"the widest gap between two purchases",
       700,
       {50, 90, 130, 190, 250, 300, 350, 400, 450, 500, 550, 590},
       60},
      {"the stretch after the last one, to ten minutes", 900, {10, 20, 500}, 480},
      {"purchases after ten minutes are outside",
       2000,
       {100, 160, 220, 280, 340, 400, 460, 520, 580, 900},
       100},
      {"a run shorter than ten minutes ends the window", 120, {30, 60}, 60},
      {"no purchase at all: the whole window", 300, {}, 300},
  };
  for (const Case& c : cases) {
    TimelineBuilder builder(c.end);
    for (double time : c.purchases) builder.At(time, Kind::Purchase, "Income");
    const FeelFigures feel = ComputeFeel(builder.timeline);
    EXPECT_DOUBLE_EQ(*feel.longestPurchaseGapFirst10MinSeconds, c.expected) << c.name;
  }
}

TEST(FeelFigures, LongestStretchWithoutCutRunsToTheEndOfTheRun) {
  EXPECT_DOUBLE_EQ(
      *ComputeFeel(TimelineBuilder(40).At(1, Kind::Cut).At(5, Kind::Cut).At(30, Kind::Cut).timeline)
           .longestStretchWithoutCutSeconds,
      25);
  EXPECT_DOUBLE_EQ(
      *ComputeFeel(TimelineBuilder(100).At(1, Kind::Cut).timeline).longestStretchWithoutCutSeconds,
      99);
  EXPECT_DOUBLE_EQ(*ComputeFeel(TimelineBuilder(12).timeline).longestStretchWithoutCutSeconds, 12);
}

TEST(FeelFigures, AllKindsUnlockedWaitsForTheLastDistinctKind) {
  struct Case {
    const char* name;
    int total;
    int atStart;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"two more kinds, one unlocked twice", 3, 1, 300},
      {"every kind breakable from the start", 2, 2, 0},
      {"a kind that never unlocks", 4, 1, std::nullopt},
      {"no pegs on the field", 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const Timeline timeline = TimelineBuilder(1000)
                                  .Kinds(c.total, c.atStart)
                                  .At(100, Kind::Unlock, "Stone")
                                  .At(150, Kind::Unlock, "Stone")
                                  .At(300, Kind::Unlock, "Iron")
                                  .timeline;
    EXPECT_EQ(ComputeFeel(timeline).allKindsUnlockedSeconds, c.expected) << c.name;
  }
}

TEST(FeelTargets, AreMetAtTheirLimitAndMissedAboveOrWhenEmpty) {
  FeelFigures feel{.firstCutSeconds = 3,
                   .firstUpgradeSeconds = 30,
                   .longestPurchaseGapFirst10MinSeconds = 60,
                   .allKindsUnlockedSeconds = 900,
                   .longestStretchWithoutCutSeconds = 20};
  EXPECT_TRUE(MeetsAll(feel));
  feel.longestStretchWithoutCutSeconds = 20.01;
  EXPECT_FALSE(MeetsAll(feel));
  feel.longestStretchWithoutCutSeconds = 5;
  feel.allKindsUnlockedSeconds.reset();
  EXPECT_FALSE(MeetsAll(feel));
}

TEST(FeelFigures, RoundTripThroughTheReportWithNullForEmpty) {
  const FeelFigures feel{.firstCutSeconds = 1.5, .longestStretchWithoutCutSeconds = 7};
  const nlohmann::json json = FeelToJson(feel);
  EXPECT_EQ(json.size(), FeelTargets().size());
  EXPECT_TRUE(json["firstUpgradeSeconds"].is_null());
  EXPECT_EQ(json["firstCutSeconds"], 1.5);
  const FeelFigures back = FeelFromJson(json);
  EXPECT_EQ(back.firstCutSeconds, 1.5);
  EXPECT_FALSE(back.firstUpgradeSeconds);
  EXPECT_EQ(back.longestStretchWithoutCutSeconds, 7);
  EXPECT_FALSE(FeelFromJson(nlohmann::json("not an object")).firstCutSeconds);
}

}  // namespace
}  // namespace sim
