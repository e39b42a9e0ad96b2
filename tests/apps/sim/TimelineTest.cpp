// The timeline's files: the event rows with their unused columns empty, names that would
// break a column, and the income rate over the last minute.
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
  };
  std::ostringstream out;
  WriteEventsCsv(timeline, out);
  EXPECT_EQ(out.str(),
            "time,event,name,level,amount,money\n"
            "0,start,,,,0\n"
            "1.5,cut,Basic,,2,0\n"
            "20,purchase,\"Chain, \"\"strong\"\"\",1,15,3.5\n"
            "20,unlock,Stone,1,,3.5\n");
}

TEST(Timeline, SamplesCsvCarriesTheIncomeRateAndALevelColumnPerTrack) {
  Timeline timeline;
  timeline.tracks = {"Income", "Speed"};
  // Earning 2 a second for two minutes, then nothing for half a minute.
  for (int t = 0; t <= 150; ++t) {
    timeline.samples.push_back({.time = static_cast<double>(t),
                                .money = 1,
                                .earned = 2.0 * std::min(t, 120),
                                .levels = {t / 60, 0}});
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
  EXPECT_EQ(header, "time,money,earned,incomePerMinute,Income,Speed");
  EXPECT_EQ(first, "0,1,0,0,0,0");
  EXPECT_EQ(second, "1,1,2,120,0,0");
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

}  // namespace
}  // namespace sim
