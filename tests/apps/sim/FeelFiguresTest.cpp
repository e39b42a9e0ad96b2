// The feel figures on made-up timelines: the windows they count over, the stretches at
// either end, kinds unlocked twice or at start, levels won and left open, purchases that
// unlock nothing or find nothing left to buy, and the targets' limits.
#include <gtest/gtest.h>

#include <map>

#include "apps/sim/FeelFigures.h"

namespace sim {
namespace {

using Kind = TimelineEvent::Kind;

// Builds a timeline in one chained expression. The constructor adds the Start event, without which
// the figures stay empty. At and Kinds return a reference to the builder, so a chain that ends in
// .timeline copies the member into the test's variable before the temporary builder is gone.
struct TimelineBuilder {
  Timeline timeline;
  explicit TimelineBuilder(double end) {
    timeline.endTime = end;
    timeline.events.push_back({.kind = Kind::Start});
  }
  // Events are kept in the order of the calls and are not sorted, so callers add them by time.
  TimelineBuilder& At(double time, Kind kind, std::string name = "", int level = 0) {
    timeline.events.push_back(
        {.kind = kind, .time = time, .name = std::move(name), .level = level});
    return *this;
  }
  TimelineBuilder& Kinds(int total, int atStart) {
    timeline.pegKinds = total;
    timeline.pegKindsUnlockedAtStart = atStart;
    return *this;
  }
};

TEST(FeelFigures, AreEmptyWhenGameplayNeverStarted) {
  // Built without the builder on purpose: there is an end time but no Start event.
  Timeline timeline;
  timeline.endTime = 100;
  const FeelFigures feel = ComputeFeel(timeline);
  for (const FeelTarget& target : FeelTargets()) {
    // Each target holds a pointer to a member of FeelFigures, so the loop covers each figure that
    // has a target without naming it. An empty figure misses its target.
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

// The window runs from 0 to 600 s, or to the end of a shorter run. The wait before the first
// purchase and the stretch from the last one to the window's end count as gaps too.
TEST(FeelFigures, GapsCountBothEndsOfTheirWindow) {
  struct Case {
    const char* name;
    double end;
    std::vector<double> purchases;
    double expected;
  };
  // Worked through: purchases at 75, 100 and 130 in a 200 s run leave gaps of 75, 25, 30 and 70,
  // so 75 wins. In the 2000 s run the last purchase inside the window is at 580 and leaves 20 s.
  // Counting the one at 900 would give 320 s instead of the expected 100.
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
  // The stretches are 1, 4, 25 and, from the last cut to the end at 40 s, 10.
  EXPECT_DOUBLE_EQ(
      *ComputeFeel(TimelineBuilder(40).At(1, Kind::Cut).At(5, Kind::Cut).At(30, Kind::Cut).timeline)
           .longestStretchWithoutCutSeconds,
      25);
  // One cut at 1 s leaves the 99 s up to the end of the run.
  EXPECT_DOUBLE_EQ(
      *ComputeFeel(TimelineBuilder(100).At(1, Kind::Cut).timeline).longestStretchWithoutCutSeconds,
      99);
  // Without any cut the whole run is the stretch, so the figure is 12 and not empty.
  EXPECT_DOUBLE_EQ(*ComputeFeel(TimelineBuilder(12).timeline).longestStretchWithoutCutSeconds, 12);
}

TEST(FeelFigures, AllKindsUnlockedWaitsForTheLastDistinctKind) {
  struct Case {
    const char* name;
    int total;
    int atStart;
    std::optional<double> expected;
  };
  // With three kinds and one open from the start, two different names must unlock. Stone's second
  // unlock at 150 s adds nothing, so the answer is Iron's 300 s. With four kinds a third name
  // would be needed, and the figure stays empty. A field without pegs is empty as well, not
  // complete at 0 s.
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

TEST(FeelFigures, LevelsCountFromTheirFirstStartToTheirWinWithinTheHour) {
  struct Case {
    const char* name;
    double end;
    std::vector<std::pair<double, Kind>> events;
    std::optional<double> firstWon;
    std::optional<double> longest;
    double won;
  };
  // In the first case the levels take 200 s and 400 s, and the open one has lasted 390 s at the
  // end, so 400 is the longest. The retry counts from 0 s, which gives 700 s and not 600 s. In the
  // third case the second level is cut off at 3600 s after 590 s and its win at 4000 s is not
  // counted. With no level the times are empty, but the number of wins is 0.
  const Case cases[] = {
      {"two levels won, the third still open at the end",
       1000,
       {{0, Kind::LevelStart},
        {200, Kind::LevelWon},
        {205, Kind::LevelStart},
        {605, Kind::LevelWon},
        {610, Kind::LevelStart}},
       200,
       400,
       2},
      {"a retry keeps the level's first start",
       900,
       {{0, Kind::LevelStart}, {100, Kind::LevelStart}, {700, Kind::LevelWon}},
       700,
       700,
       1},
      {"wins after the first hour are outside; the open level ends with the hour",
       5000,
       {{0, Kind::LevelStart},
        {3000, Kind::LevelWon},
        {3010, Kind::LevelStart},
        {4000, Kind::LevelWon}},
       3000,
       3000,
       1},
      {"no level at all", 300, {}, std::nullopt, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    TimelineBuilder builder(c.end);
    // All levels share one name and number here, so only a win separates them: a start before the
    // win is a retry, and a start after it opens a new level.
    for (const auto& [time, kind] : c.events) builder.At(time, kind, "Field");
    const FeelFigures feel = ComputeFeel(builder.timeline);
    EXPECT_EQ(feel.firstLevelWonSeconds, c.firstWon) << c.name;
    EXPECT_EQ(feel.longestLevelSeconds, c.longest) << c.name;
    EXPECT_EQ(feel.levelsWonFirstHour, c.won) << c.name;
  }
}

TEST(FeelFigures, LaterPurchaseGapsCountOverTheHalfHourAndTheHour) {
  TimelineBuilder builder(4000);
  // A steady purchase each 50 s up to 1700 s, so that the two wide gaps that follow are the only
  // ones that can raise the later figures.
  for (double time = 50; time <= 1700; time += 50) builder.At(time, Kind::Purchase, "Income");
  builder.At(1790, Kind::Purchase, "Income").At(3500, Kind::Purchase, "Income");
  const FeelFigures feel = ComputeFeel(builder.timeline);
  // The ten-minute window sees nothing but the steady purchases, so its widest gap is 50 s.
  EXPECT_DOUBLE_EQ(*feel.longestPurchaseGapFirst10MinSeconds, 50);
  // The half hour ends at 1800 s, only 10 s after the purchase at 1790 s.
  EXPECT_DOUBLE_EQ(*feel.longestPurchaseGapFirst30MinSeconds, 90) << "1700 to 1790";
  // The hour closes 100 s after the purchase at 3500 s, which is far less than the 1710 s before
  // it.
  EXPECT_DOUBLE_EQ(*feel.longestPurchaseGapFirstHourSeconds, 1710) << "1790 to 3500";
}

TEST(FeelFigures, ChainStrengthPurchasesWithoutAnUnlockAreCounted) {
  TimelineBuilder builder(600);
  // The name has to match the purchases' name exactly, as it tells them from those of other
  // tracks.
  builder.timeline.chainStrengthTrack = "Chain Strength";
  // Levels 1 and 3 each have an unlock with the same time and level. Level 2, bought at 90 s, has
  // none and is the one counted. Speed unlocks nothing either but belongs to another track.
  builder.At(10, Kind::Purchase, "Chain Strength", 1)
      .At(10, Kind::Unlock, "Sturdy", 1)
      .At(50, Kind::Purchase, "Speed", 1)
      .At(90, Kind::Purchase, "Chain Strength", 2)
      .At(200, Kind::Purchase, "Chain Strength", 3)
      .At(200, Kind::Unlock, "Titan", 3);
  EXPECT_EQ(ComputeFeel(builder.timeline).chainStrengthLevelsUnlockingNothing, 1) << "level 2";
  builder.timeline.chainStrengthTrack.clear();
  EXPECT_EQ(ComputeFeel(builder.timeline).chainStrengthLevelsUnlockingNothing, 0)
      << "a game without the track";
}

TEST(FeelFigures, NothingToBuyOnlyWhileEveryTrackIsAtItsTop) {
  struct Case {
    const char* name;
    std::vector<int> maxLevels;
    double expected;
  };
  // Both tracks are at their top from 20 s to 50 s, which is 30 s, and from 80 s to the end at 100
  // s, which is 20 s; the longer stretch counts. A top level of -1 means that the track has none,
  // so there is always something to buy.
  const Case cases[] = {
      {"both tracks maxed from 20 s to 50 s and from 80 s to the end", {2, 1}, 30},
      {"a track without a top level keeps something to buy", {2, -1}, 0},
  };
  for (const Case& c : cases) {
    TimelineBuilder builder(100);
    builder.timeline.trackMaxLevels = c.maxLevels;
    // Levels hold from one sample to the next, and the last sample holds to the end of the run.
    // The drop at 50 s is there to split the stretch in two.
    const std::vector<std::pair<double, std::vector<int>>> samples = {
        {0, {0, 0}}, {10, {2, 0}}, {20, {2, 1}}, {50, {1, 1}}, {80, {2, 1}}};
    for (const auto& [time, levels] : samples) {
      builder.timeline.samples.push_back({.time = time, .levels = levels});
    }
    EXPECT_EQ(ComputeFeel(builder.timeline).longestStretchWithNothingToBuySeconds, c.expected)
        << c.name;
  }
}

TEST(FeelTargets, AreMetAtTheirLimitAndMissedBeyondOrWhenEmpty) {
  // Each figure sits exactly on its limit, so this also fails when a limit in the targets is
  // changed.
  FeelFigures feel{.firstCutSeconds = 3,
                   .firstUpgradeSeconds = 30,
                   .longestPurchaseGapFirst10MinSeconds = 60,
                   .allKindsUnlockedSeconds = 900,
                   .longestStretchWithoutCutSeconds = 20,
                   .firstLevelWonSeconds = 240,
                   .longestLevelSeconds = 600,
                   .longestPurchaseGapFirst30MinSeconds = 60,
                   .longestPurchaseGapFirstHourSeconds = 120,
                   .levelsWonFirstHour = 6,
                   .chainStrengthLevelsUnlockingNothing = 0,
                   .longestStretchWithNothingToBuySeconds = 180};
  EXPECT_TRUE(MeetsAll(feel));
  // Just past an upper limit is a miss, and a single miss is enough to fail them all.
  feel.longestStretchWithoutCutSeconds = 20.01;
  EXPECT_FALSE(MeetsAll(feel));
  feel.longestStretchWithoutCutSeconds = 5;
  // An empty figure is a miss, not something to be left out of the count.
  feel.allKindsUnlockedSeconds.reset();
  EXPECT_FALSE(MeetsAll(feel));
  feel.allKindsUnlockedSeconds = 10;
  feel.levelsWonFirstHour = 5;
  EXPECT_FALSE(MeetsAll(feel)) << "a lower bound: fewer levels miss it";
  // Well above the limit of 6 passes, because this target is a lower bound.
  feel.levelsWonFirstHour = 9;
  EXPECT_TRUE(MeetsAll(feel));
  // The limit here is 0, so even one such purchase is a miss.
  feel.chainStrengthLevelsUnlockingNothing = 1;
  EXPECT_FALSE(MeetsAll(feel));
}

TEST(FeelTargets, ShowTheirLimitWithItsDirectionAndUnit) {
  std::map<std::string, std::string> limits;
  for (const FeelTarget& target : FeelTargets()) limits[target.key] = target.LimitText();
  // A count is shown without a unit, while figures in seconds end in " s".
  EXPECT_EQ(limits["levelsWonFirstHour"], "≥ 6");
  EXPECT_EQ(limits["firstLevelWonSeconds"], "≤ 240 s");
}

TEST(FeelFigures, RoundTripThroughTheReportWithNullForEmpty) {
  const FeelFigures feel{.firstCutSeconds = 1.5, .longestStretchWithoutCutSeconds = 7};
  const nlohmann::json json = FeelToJson(feel);
  // Empty figures are written too, as null, so the report has one key for each target.
  EXPECT_EQ(json.size(), FeelTargets().size());
  EXPECT_TRUE(json["firstUpgradeSeconds"].is_null());
  EXPECT_EQ(json["firstCutSeconds"], 1.5);
  const FeelFigures back = FeelFromJson(json);
  EXPECT_EQ(back.firstCutSeconds, 1.5);
  EXPECT_FALSE(back.firstUpgradeSeconds);
  EXPECT_EQ(back.longestStretchWithoutCutSeconds, 7);
  // JSON that is not an object gives empty figures and does not throw.
  EXPECT_FALSE(FeelFromJson(nlohmann::json("not an object")).firstCutSeconds);
}

}  // namespace
}  // namespace sim
