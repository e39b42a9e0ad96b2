// The balancing folder: every file written, real plots drawn by gnuplot, a folder name
// that gnuplot's script language would misread, and a folder that cannot be made.
#include <gtest/gtest.h>

#include "apps/sim/BalanceOutput.h"
#include "apps/sim/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace sim {
namespace {

using platform::testutil::ReadBytes;
using platform::testutil::TempFolder;
using platform::testutil::WriteBytes;
using Kind = TimelineEvent::Kind;

// A two-minute run whose figures can be worked out by hand: one cut at 2 s, one purchase at 20 s
// and one level won at 96 s. The summary checks below depend on these numbers, so change both
// together.
Timeline MadeUpRun() {
  Timeline timeline;
  timeline.tracks = {"Income", "Speed"};
  timeline.pegKinds = 2;
  timeline.pegKindsUnlockedAtStart = 1;
  timeline.endTime = 120;
  // The list is not in time order: the level's start at 0 s comes after the purchase at 20 s.
  timeline.events = {
      {.kind = Kind::Start},
      {.kind = Kind::Cut, .time = 2, .name = "Basic", .amount = 1, .money = 0},
      {.kind = Kind::Purchase, .time = 20, .name = "Income", .level = 1, .amount = 5, .money = 1},
      {.kind = Kind::LevelStart, .time = 0, .name = "Meadow", .level = 0},
      {.kind = Kind::Unlock, .time = 90, .name = "Stone", .level = 1, .money = 4},
      {.kind = Kind::LevelWon, .time = 96, .name = "Meadow", .level = 0, .money = 4}};
  // One sample a second with both ends included, so 121 in all. The levels follow the order of the
  // tracks, and Income turns to 1 at 20 s to agree with the purchase event.
  for (int t = 0; t <= 120; ++t) {
    timeline.samples.push_back({.time = static_cast<double>(t),
                                .money = static_cast<float>(t) / 2,
                                .earned = static_cast<double>(t),
                                .levels = {t >= 20 ? 1 : 0, 0},
                                .tautShare = 0.5});
  }
  return timeline;
}

TEST(BalanceOutput, WritesTheDataThePlotsAndTheSummary) {
  TempFolder temp;
  // Quotes and a semicolon: harmless only because the folder never enters the script.
  const std::filesystem::path folder = temp / "run \"1\"; system 'touch x'";
  const Timeline timeline = MadeUpRun();
  const FeelFigures feel = ComputeFeel(timeline);
  std::string error;
  ASSERT_TRUE(WriteBalance(folder, timeline, feel, error)) << error;

  // Searching backwards from position 0 can only match at the very start, so the header has to
  // open the file.
  EXPECT_EQ(ReadBytes(folder / "timeline.csv").rfind("time,event,name,level,amount,money\n", 0),
            0u);
  EXPECT_NE(ReadBytes(folder / "samples.csv").find("incomePerMinute,tautShare,Income,Speed"),
            std::string::npos);
  // The eight bytes that begin a PNG file show that a real picture was written, not just an empty
  // file.
  EXPECT_EQ(ReadBytes(folder / "balance.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_NE(ReadBytes(folder / "balance.svg").find("<svg"), std::string::npos);
  // A file named x would mean the command in the folder's name had run; both the folder and its
  // parent are checked.
  EXPECT_FALSE(std::filesystem::exists(folder / "x"));
  EXPECT_FALSE(std::filesystem::exists(temp / "x"));

  const std::string summary = ReadBytes(folder / "summary.md");
  EXPECT_NE(summary.find("| First head cut (`firstCutSeconds`) | 2.0 s | ≤ 3 s | yes |"),
            std::string::npos)
      << summary;
  // The only cut is at 2 s and the run ends at 120 s, which leaves 118 s without one.
  EXPECT_NE(summary.find("| Longest stretch without a cut (`longestStretchWithoutCutSeconds`) | "
                         "118.0 s | ≤ 20 s | **no** |"),
            std::string::npos)
      << summary;
  EXPECT_NE(
      summary.find("| Levels won in the first hour (`levelsWonFirstHour`) | 1 | ≥ 6 | **no** |"),
      std::string::npos)
      << summary;
  // The level starts at 0 s and is won at 96 s, and 96 / 60 gives 1.6 minutes.
  EXPECT_NE(summary.find("| 1 | Meadow | 0.0 | 1.6 | 1.6 |"), std::string::npos) << summary;
  // Each sample has a taut share of 0.5, so the row's average is 50 %.
  EXPECT_NE(summary.find("| 0–5 | 50 % |"), std::string::npos) << summary;
  EXPECT_NE(summary.find("(balance.png)"), std::string::npos);
}

TEST(BalanceOutput, SaysWhichFolderCouldNotBeMade) {
  TempFolder temp;
  WriteBytes(temp / "file", "not a folder");
  std::string error;
  // A regular file stands where a parent folder is needed, so the folder cannot be made even by
  // root.
  EXPECT_FALSE(WriteBalance(temp / "file" / "out", MadeUpRun(), {}, error));
  EXPECT_NE(error.find((temp / "file" / "out").string()), std::string::npos) << error;
}

TEST(ChildProcess, PassesArgumentsAsGivenAndReportsExitCodesAndMissingPrograms) {
  TempFolder temp;
  std::string error;
  // With sh -c the argument after the script becomes $0. Getting "a b;c" back whole shows that the
  // space and the semicolon were neither split nor run.
  ChildProcess echo = ChildProcess::Start({"sh", "-c", "printf '%s' \"$0\"; exit 3", "a b;c"},
                                          {.outputFile = temp / "out"}, error);
  ASSERT_TRUE(echo.Started()) << error;
  EXPECT_EQ(echo.Wait(), 3);
  EXPECT_EQ(ReadBytes(temp / "out"), "a b;c");

  ChildProcess missing = ChildProcess::Start({"no-such-program-here"}, {}, error);
  EXPECT_FALSE(missing.Started());
  EXPECT_NE(error.find("no-such-program-here"), std::string::npos) << error;
  // Waiting on a child that never started returns -1 instead of blocking.
  EXPECT_EQ(missing.Wait(), -1);
}

}  // namespace
}  // namespace sim
