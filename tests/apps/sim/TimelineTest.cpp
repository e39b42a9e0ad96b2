// The timeline's files: the event rows with their unused columns empty, names that would
// break a column, the income rate over the last minute, and the taut share per window.
#include <gtest/gtest.h>

#include <sstream>

#include "apps/sim/Timeline.h"

namespace sim {
namespace {

using Kind = TimelineEvent::Kind;

TEST(Timeline, EventsCsvHasOneRowPerEventWithItsOwnColumns) {
  Timeline timeline;
  timeline.events = {
      {.kind = Kind::Start},
      {.kind = Kind::Cut, .time = 1.5, .name = "Basic", .amount = 2, .money = 0},
      {.kind = Kind::Purchase,
       .time = 20,
       .name = "Chain, \"strong\"",
       .level = 1,
       .amount = 15,
       .money = 3.5f},
      {.kind = Kind::Unlock, .time = 20, .name = "Stone", .level = 1, .money = 3.5f},
      {.kind = Kind::LevelWon, .time = 90, .name = "Level1", .level = 0, .money = 7},
  };
  std::ostringstream out;
  WriteEventsCsv(timeline, out);
  EXPECT_EQ(out.str(),
            "time,event,name,level,amount,money\n"
            "0,start,,,,0\n"
            "1.5,cut,Basic,,2,0\n"
            "20,purchase,\"Chain, \"\"strong\"\"\",1,15,3.5\n"
            "20,unlock,Stone,1,,3.5\n"
            "90,levelWon,Level1,0,,7\n");
}

TEST(Timeline, SamplesCsvCarriesTheIncomeRateAndALevelColumnPerTrack) {
  Timeline timeline;
  timeline.tracks = {"Income", "Speed"};
  // Earning 2 a second for two minutes, then nothing for half a minute.
  for (int t = 0; t <= 150; ++t) {
    timeline.samples.push_back({.time = static_cast<double>(t),
                                .money = 1,
                                .earned = 2.0 * std::min(t, 120),
                                .levels = {t / 60, 0},
                                .tautShare = t == 1 ? 0.25 : 0.0});
  }
  const std::vector<double> rates = IncomePerMinute(timeline);
  EXPECT_DOUBLE_EQ(rates[0], 0);
  EXPECT_DOUBLE_EQ(rates[30], 120);
  EXPECT_DOUBLE_EQ(rates[120], 120);
  EXPECT_DOUBLE_EQ(rates[150], 60);

  std::ostringstream out;
  WriteSamplesCsv(timeline, out);
  std::istringstream lines(out.str());
  std::string header, first, second;
  std::getline(lines, header);
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(header, "time,money,earned,incomePerMinute,tautShare,Income,Speed");
  EXPECT_EQ(first, "0,1,0,0,0,0,0");
  EXPECT_EQ(second, "1,1,2,120,0.25,0,0");
}

TEST(Timeline, JsonNamesEachEventsDetails) {
  Timeline timeline;
  timeline.events = {{.kind = Kind::Start},
                     {.kind = Kind::Purchase, .time = 3, .name = "Speed", .level = 2, .amount = 9}};
  timeline.pegKinds = 4;
  const nlohmann::json json = TimelineToJson(timeline);
  EXPECT_EQ(json["events"][1], nlohmann::json({{"time", 3.0},
                                               {"event", "purchase"},
                                               {"track", "Speed"},
                                               {"level", 2},
                                               {"price", 9.0},
                                               {"money", 0.0}}));
  EXPECT_EQ(json["pegKinds"], 4);
}

TEST(Timeline, TautShareIsWeightedByTheTimeEachSampleCovers) {
  Timeline timeline;
  // Taut all the time for the first window; in the second, half its time at 0.5 and the
  // last stretch (a short final sample) fully taut.
  const std::vector<std::pair<double, double>> samples = {{100, 1},   {200, 1},   {300, 1},
                                                          {400, 0.5}, {500, 0.5}, {550, 1}};
  for (const auto& [time, share] : samples) {
    timeline.samples.push_back({.time = time, .tautShare = share});
  }
  const std::vector<double> shares = TautSharePerWindow(timeline, 300);
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_DOUBLE_EQ(shares[0], 1);
  EXPECT_DOUBLE_EQ(shares[1], (0.5 * 200 + 1 * 50) / 250);
  EXPECT_TRUE(TautSharePerWindow(Timeline{}, 300).empty());
}

}  // namespace
}  // namespace sim
