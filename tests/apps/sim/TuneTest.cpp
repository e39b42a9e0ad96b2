// The tuner's pure parts: the tune file and its checks against content, the objective
// and what it is made of, the patch it writes, and a candidate's score from its runs.
#include <gtest/gtest.h>

#include <cmath>

#include "apps/sim/TuneFile.h"
#include "apps/sim/TuneObjective.h"
#include "apps/sim/TunePatch.h"
#include "apps/sim/TuneSearch.h"
#include "tests/support/TempFolder.h"

namespace sim {
namespace {

using nlohmann::json;
using platform::testutil::TempFolder;
using platform::testutil::WriteBytes;

// Hands back a reference to the entry in the FeelTargets() table, not a copy, because the tests
// keep its address in a TuneTarget. An unknown key throws, so a misspelt or renamed figure fails
// the test that asks for it instead of leaving a null pointer.
const FeelTarget& Figure(const std::string& key) {
  for (const FeelTarget& target : FeelTargets()) {
    if (target.key == key) return target;
  }
  throw std::runtime_error("no figure " + key);
}

// A content folder with a rope whose substeps are declared 1 to 100, a rank price and
// a peg payout: the places a tune file names.
class TuneFileTest : public ::testing::Test {
 protected:
  // The pointers in the tests count on this layout: component 0 is the rope and component 1 the
  // rank, so a component put before them would shift each path. The numbers are mixed on purpose:
  // substeps and moneyValue are whole, powerFactor is a fraction, seedValues is a list and pegName
  // is text that no axis may name.
  TuneFileTest() {
    std::filesystem::create_directories(content / "scenes");
    std::filesystem::create_directories(content / "assets");
    WriteBytes(content / "scenes/Main.json", R"({"objects": [{"id": 1, "components": [
        {"type": "platform::Rope", "fields": {"substeps": 8}},
        {"type": "Rank", "fields": {"price": {"seedValues": [15, 30], "powerFactor": 1.6}}}]}]})");
    WriteBytes(content / "assets/Peg.json",
               R"({"type": "Game::PegData", "fields": {"moneyValue": 1, "pegName": "x"}})");
  }
  // Builds the tune text around its two arguments: `axes` is the inside of the array without
  // brackets, and `rest` is the remaining members without a leading comma. `rest` must not be
  // empty, or the comma before it would make the JSON invalid. No tune.json is written; the name
  // only appears in messages.
  std::optional<TunePlan> Read(const std::string& axes, const std::string& rest,
                               std::string& error) {
    return ReadTune(R"({"axes": [)" + axes + "], " + rest + "}", "tune.json", content.Path(),
                    error);
  }
  // The least a tune file needs besides its axes: three seeds, the smallest number accepted, and a
  // budget.
  static constexpr const char* kRest = R"("seeds": [1, 2, 3], "budget": {"runs": 30})";
  TempFolder content;
};

TEST_F(TuneFileTest, ReadsAxesAndTakesEveryFeelFigureByDefault) {
  std::string error;
  // One axis of each kind: a log-scaled fraction, a whole number and a scaled list.
  const auto plan = Read(
      R"({"file": "scenes/Main.json", "pointer": "/objects/0/components/1/fields/price/powerFactor",
          "min": 1.02, "max": 1.6, "log": true},
         {"file": "scenes/Main.json", "pointer": "/objects/0/components/0/fields/substeps",
          "min": 2, "max": 20},
         {"file": "scenes/Main.json", "pointer": "/objects/0/components/1/fields/price/seedValues",
          "min": 0.1, "max": 3, "scale": true})",
      std::string(kRest) + R"(, "minutes": 3)", error);
  ASSERT_TRUE(plan) << error;
  ASSERT_EQ(plan->axes.size(), 3u);
  EXPECT_EQ(plan->axes[0].start, 1.6);
  // A scaled axis keeps the whole list from the content as its start, while its range is that of
  // the factor. That is why it is no whole-number axis, although the list holds only whole
  // numbers.
  EXPECT_EQ(plan->axes[2].start, json::parse("[15, 30]"));
  EXPECT_FALSE(plan->axes[2].integer);
  EXPECT_TRUE(plan->axes[0].log);
  EXPECT_FALSE(plan->axes[0].integer);
  EXPECT_TRUE(plan->axes[1].integer) << "a whole-number field gives a whole-number axis";
  EXPECT_EQ(plan->minutes, 3);
  ASSERT_EQ(plan->targets.size(), FeelTargets().size());
  for (std::size_t i = 0; i < FeelTargets().size(); ++i) {
    // Compares addresses: a target must point into the FeelTargets() table itself, not at a copy
    // of an entry.
    EXPECT_EQ(plan->targets[i].figure, &FeelTargets()[i]);
    EXPECT_EQ(plan->targets[i].limit, FeelTargets()[i].limit);
  }
}

TEST_F(TuneFileTest, TargetsNamedInTheFileKeepReportOrderAndTheirOwnLimits) {
  std::string error;
  const auto plan =
      Read(R"({"file": "assets/Peg.json", "pointer": "/fields/moneyValue", "min": 1, "max": 20})",
           std::string(kRest) + R"(, "targets": {"firstUpgradeSeconds": 25, "firstCutSeconds": 2})",
           error);
  ASSERT_TRUE(plan) << error;
  ASSERT_EQ(plan->targets.size(), 2u);
  // The file names firstUpgradeSeconds first, yet the cut comes first in the plan.
  EXPECT_EQ(plan->targets[0].figure->key, "firstCutSeconds");
  EXPECT_EQ(plan->targets[1].limit, 25);
  // The file gives only the number 25, so the direction of the limit has to come from the figure.
  EXPECT_TRUE(plan->targets[1].atMost);
}

TEST_F(TuneFileTest, RefusesBadInputNamingTheFileAndPlace) {
  // The opening members of a valid axis without the braces, so that a case can add a bad range or
  // flag and have nothing else wrong.
  const std::string peg = R"("file": "assets/Peg.json", "pointer": "/fields/moneyValue")";
  struct Case {
    std::string axes;
    std::string rest;
    std::string expected;
  };
  // A scaled range is checked by the values it would write, not by its factors: substeps start at
  // 8, so 0.5 to 20 gives 8 × 0.5 = 4 up to 8 × 20 = 160, which passes the declared 100. Each case
  // breaks one rule, so the message shows which check spoke.
  const std::vector<Case> cases = {
      {R"({"file": "assets/Peg.json", "pointer": "/fields/payout", "min": 1, "max": 2})", kRest,
       "tune.json: /axes/0/pointer: assets/Peg.json has nothing at /fields/payout"},
      {R"({"file": "assets/Peg.json", "pointer": "/fields/pegName", "min": 1, "max": 2})", kRest,
       "tune.json: /axes/0/pointer: assets/Peg.json: /fields/pegName holds \"x\", not a number"},
      {R"({"file": "scenes/Main.json", "pointer": "/objects/0/components/0/fields/substeps",
           "min": 1, "max": 500})",
       kRest, "tune.json: /axes/0: 1 to 500 leaves the range of substeps"},
      {R"({"file": "scenes/Main.json", "pointer": "/objects/0/components/0/fields/substeps",
           "min": 0.5, "max": 20, "scale": true})",
       kRest, "tune.json: /axes/0: 4 to 160 leaves the range of substeps"},
      {R"({"file": "assets/Peg.json", "pointer": "/fields/pegName", "min": 1, "max": 2,
           "scale": true})",
       kRest,
       "tune.json: /axes/0/pointer: assets/Peg.json: /fields/pegName holds \"x\", not a number "
       "or a list of numbers"},
      {"{" + peg + R"(, "min": 5, "max": 5})", kRest,
       "tune.json: /axes/0: the range 5 to 5 is empty"},
      {"{" + peg + R"(, "min": 9, "max": 2})", kRest, "tune.json: /axes/0: the range 9 to 2"},
      {R"({"file": "scenes/Main.json", "pointer": "/objects/0/components/0/fields/substeps",
           "min": 1, "max": 5, "integer": false})",
       kRest,
       "tune.json: /axes/0/integer: scenes/Main.json: /objects/0/components/0/fields/substeps is "
       "a whole-number field"},
      {"{" + peg + R"(, "min": 0, "max": 2, "log": true})", kRest,
       "tune.json: /axes/0/min: a log-scaled range must start above 0"},
      {R"({"file": "../Peg.json", "pointer": "/a", "min": 0, "max": 2})", kRest,
       "tune.json: /axes/0/file: "},
      {R"({"file": "assets/Gone.json", "pointer": "/a", "min": 0, "max": 2})", kRest,
       "tune.json: /axes/0/file: "},
      {"{" + peg + R"(, "min": 1, "max": 2})", std::string(kRest) + R"(, "targets": {"fun": 1})",
       "tune.json: /targets/fun: not a feel figure (one of firstCutSeconds"},
      {"{" + peg + R"(, "min": 1, "max": 2})", R"("seeds": [1, 2], "budget": {"runs": 3})",
       "tune.json: /seeds: expected a list of at least three seeds"},
      {"{" + peg + R"(, "min": 1, "max": 2})", R"("seeds": [1, 2, 1], "budget": {"runs": 3})",
       "tune.json: /seeds/2: the seed is listed twice"},
      {"{" + peg + R"(, "min": 1, "max": 2})", R"("seeds": [1, 2, 3], "budget": {})",
       "tune.json: /budget: expected \"runs\" or \"seconds\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Read(c.axes, c.rest, error)) << c.axes;
    // rfind with position 0 can match only at the very start, so this is a prefix test. It lets a
    // case leave off the end of a message, as the two /axes/0/file cases do.
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
  }
}

// Shortfall is the distance to the limit tightened by the margin, divided by the limit and never
// below 0. For at most 10 with a margin of 0.1 the goal is 9, so 12 s gives (12 - 9) / 10 = 0.3,
// and a figure that never happened gives (180 - 9) / 10 = 17.1.
TEST(TuneObjective, RewardsMeetingEveryTargetWithMarginThenNearnessToTheStart) {
  const TuneTarget cut{&Figure("firstCutSeconds"), 10, true};
  struct Case {
    std::optional<double> figure;
    double shortfall;
  };
  // A 10 % margin: met with margin at 9 s or less; never happening counts as the run's
  // 180 s.
  const Case cases[] = {{5.0, 0}, {9.0, 0}, {10.0, 0.1}, {12.0, 0.3}, {std::nullopt, 17.1}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Shortfall(c.figure, cut, 0.1, 180), c.shortfall, 1e-9) << c.figure.value_or(-1);
  }
  // For an at-least limit the margin raises the goal: 20 becomes 22, so 20 s falls short by (22 -
  // 20) / 20 = 0.1. A figure that never happened counts as 0 here, not as the run's length, and
  // gives 22 / 20 = 1.1.
  const TuneTarget won{&Figure("firstCutSeconds"), 20, false};
  EXPECT_NEAR(Shortfall(25.0, won, 0.1, 180), 0, 1e-9) << "at least 22 is met with margin";
  EXPECT_NEAR(Shortfall(20.0, won, 0.1, 180), 0.1, 1e-9);
  EXPECT_NEAR(Shortfall(std::nullopt, won, 0.1, 180), 1.1, 1e-9);

  // Lower is better. With no shortfall the objective is the distance from the start, held below 1;
  // any shortfall, even 1e-6, lifts it above 1. The two bands must not overlap, or a near miss
  // could win over a setting that meets its targets.
  EXPECT_EQ(Objective(0.0, {0, 0}), 0.0);
  EXPECT_EQ(Objective(0.25, {0, 0}), 0.25);
  EXPECT_LT(Objective(1.0, {0}), 1.0) << "the far corner still beats any miss";
  EXPECT_GT(Objective(0.0, {1e-6}), 1.0);
  // Among misses the shortfall outweighs the distance: 0.2 and 0.1 missed at the start itself rank
  // behind 0.2 missed far away.
  EXPECT_GT(Objective(0.0, {0.2, 0.1}), Objective(0.9, {0.2}));
  // A miss of half the limit still ranks ahead of a candidate whose run failed.
  EXPECT_LT(Objective(0.0, {0.5}), kFailedObjective);
}

TEST(TuneObjective, AxesMapUnitsToRoundedValuesInsideTheirRange) {
  TuneAxis linear{.min = 10, .max = 20};
  TuneAxis log{.min = 1, .max = 100, .log = true};
  // The ends are not whole on purpose: only 1 to 7 lie inside, so the top of the range must give
  // 7, where plain rounding of 7.5 would give 8 and leave the range.
  TuneAxis whole{.min = 0.5, .max = 7.5, .integer = true};
  struct Case {
    const TuneAxis* axis;
    double unit;
    json value;
  };
  // Units outside 0 to 1 are clamped, so 1.7 gives 20. Values are rounded to three significant
  // digits: 10 + 0.123 × 10 = 11.23 becomes 11.2. A log axis moves by equal ratios, so from 1 to
  // 100 the unit 0.5 gives 10 and 0.25 gives 3.162, rounded to 3.16.
  const Case cases[] = {
      {&linear, 0, 10.0},     {&linear, 0.5, 15.0}, {&linear, 1.7, 20.0},
      {&linear, 0.123, 11.2}, {&log, 0.5, 10.0},    {&log, 0.25, 3.16},
      {&whole, 0, 1},         {&whole, 1, 7},       {&whole, 0.5, 4},
  };
  for (const Case& c : cases) {
    const json value = ValueAt(*c.axis, c.unit, 3);
    EXPECT_EQ(value, c.value) << c.unit;
    // json compares 4 and 4.0 as equal, so the check above can't tell them apart; the kind of
    // number needs its own check.
    EXPECT_EQ(value.is_number_integer(), c.axis->integer);
  }
  EXPECT_NEAR(UnitOf(log, 10), 0.5, 1e-12);
  EXPECT_EQ(UnitOf(linear, 40), 1.0) << "a start outside the range counts from its edge";

  linear.start = 10.0;
  log.start = 1.0;
  // The distance is the mean of the squared unit distances: 15 lies half the linear range from 10,
  // giving 0.25, and 100 lies the full log range from 1, giving 1.
  EXPECT_NEAR(DistanceFromStart({linear, log}, {15.0, 100.0}), (0.25 + 1) / 2, 1e-12);
  EXPECT_EQ(DistanceFromStart({linear, log}, {10.0, 1.0}), 0);
}

TEST(TuneObjective, ACandidateCountsByItsWorstSeed) {
  const TuneTarget cut{&Figure("firstCutSeconds"), 3, true};
  const TuneTarget wonAtLeast{&Figure("firstUpgradeSeconds"), 3, false};
  // `never` is left without figures, as a run in which neither event happened.
  FeelFigures a, b, never;
  a.firstCutSeconds = 1;
  b.firstCutSeconds = 2.9;
  a.firstUpgradeSeconds = 4;
  b.firstUpgradeSeconds = 7;
  // The worst seed depends on the direction: the largest figure for an at-most target, the
  // smallest for an at-least one. One seed without the figure makes the worst empty, whatever the
  // others reached.
  EXPECT_EQ(WorstOverSeeds({a, b}, cut), 2.9);
  EXPECT_EQ(WorstOverSeeds({a, b}, wonAtLeast), 4);
  EXPECT_EQ(WorstOverSeeds({a, never, b}, cut), std::nullopt);

  TunePlan plan;
  // With a range of 0 to 1 that starts at 0, a value is its own unit, so the setting 0.5 below
  // scores 0.5² = 0.25.
  plan.axes = {{.min = 0, .max = 1, .start = 0.0}};
  plan.targets = {cut};
  plan.minutes = 1;
  SweepResult ran{.exitCode = 0, .feel = a};
  SweepResult late{.exitCode = 0, .feel = b};
  const TuneRow met = ScoreCandidate(plan, {0.5}, {ran, ran, ran});
  EXPECT_TRUE(met.met);
  EXPECT_NEAR(met.objective, 0.25, 1e-12);
  // The margin makes the goal 3 × 0.9 = 2.7 s, so the one late seed at 2.9 s spoils the candidate,
  // though the other two took 1 s.
  const TuneRow missed = ScoreCandidate(plan, {0.0}, {ran, late, ran});
  EXPECT_FALSE(missed.met) << "2.9 s misses 3 s with a 10 % margin";
  EXPECT_EQ(missed.figures[0], 2.9);
  SweepResult broken{.exitCode = 1, .failure = "exit code 1: bad content"};
  // One failed run fails the whole candidate: its message is passed on and the two good runs earn
  // nothing.
  const TuneRow failed = ScoreCandidate(plan, {0.0}, {ran, broken, ran});
  EXPECT_EQ(failed.failure, "exit code 1: bad content");
  EXPECT_EQ(failed.objective, kFailedObjective);
}

TEST(TunePatch, AScaleReplacesTheWholeListWithWholeNumbersKeptWhole) {
  const TuneAxis prices{.file = "scenes/Main.json",
                        .pointer = "/seedValues",
                        .min = 0.1,
                        .max = 10,
                        .scale = true,
                        .start = json::parse("[15, 30.6, 1234]")};
  // A scaled axis is searched by its factor, and 1 is the factor that leaves the content as it is.
  EXPECT_EQ(StartOf(prices), 1);
  // Whole entries stay whole, so 15 × 0.5 = 7.5 becomes 8, while 30.6 keeps its fraction and gives
  // 15.3.
  EXPECT_EQ(ContentValue(prices, 0.5, 3), json::parse("[8, 15.3, 617]"));
  EXPECT_EQ(BestPatch({prices}, {1.0}, 3).dump(), "{}");
  // 1234 × 2 is written as 2468, not 2470: the three-digit rounding must not cut whole entries.
  EXPECT_EQ(BestPatch({prices}, {2.0}, 3).dump(),
            R"({"scenes/Main.json":[{"op":"test","path":"/seedValues","value":[15,30.6,1234]},)"
            R"({"op":"replace","path":"/seedValues","value":[30,61.2,2468]}]})");
}

TEST(TunePatch, WritesATestAndAReplacePerChangedValueGroupedByFile) {
  const TuneAxis growth{.file = "scenes/Main.json", .pointer = "/a/price", .start = 1.6};
  const TuneAxis first{.file = "scenes/Main.json", .pointer = "/b/0", .start = 15};
  const TuneAxis payout{.file = "assets/Peg.json", .pointer = "/fields/moneyValue", .start = 1};
  struct Case {
    std::vector<json> setting;
    const char* patch;
  };
  // An axis left at its start adds no operation, and a file without changes does not appear. The
  // text is compared exactly, so order counts: files come in the order of the axes, with
  // scenes/Main.json before assets/Peg.json, not in alphabetical order.
  const Case cases[] = {
      {{1.6, 15, 1}, "{}"},
      {{1.2, 15, 1},
       R"({"scenes/Main.json":[{"op":"test","path":"/a/price","value":1.6},)"
       R"({"op":"replace","path":"/a/price","value":1.2}]})"},
      {{1.6, 12, 3},
       R"({"scenes/Main.json":[{"op":"test","path":"/b/0","value":15},)"
       R"({"op":"replace","path":"/b/0","value":12}],)"
       R"("assets/Peg.json":[{"op":"test","path":"/fields/moneyValue","value":1},)"
       R"({"op":"replace","path":"/fields/moneyValue","value":3}]})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BestPatch({growth, first, payout}, c.setting, 3).dump(), c.patch);
  }
  // Applied to the starting document, the patch gives exactly the setting.
  json document = {{"a", {{"price", 1.6}}}, {"b", {15, 30}}};
  // Going through text gives the plain json type that document.patch takes.
  const json patch = json::parse(BestPatch({growth, first}, {1.3, 11}, 3).dump());
  // patch() throws when a "test" operation finds another value, so the document must hold the
  // axes' start values. It returns a patched copy, hence the assignment.
  document = document.patch(patch["scenes/Main.json"]);
  EXPECT_EQ(document, json::parse(R"({"a": {"price": 1.3}, "b": [11, 30]})"));
}

}  // namespace
}  // namespace sim
