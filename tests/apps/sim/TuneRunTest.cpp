// The tuner run as a designer runs it, on an economy the test breaks (every price ten
// times too high): it finds payouts that meet the first minutes' targets and writes a
// patch the content tool applies; the same tune file gives the same rows on any number
// of processes and on a one-node Slurm cluster; bad input stops it before any run.
// The bot plays minutes of game time here: the sanitizer pass leaves the binary out
// (label bot-tune); the tuner's own code runs under it in sim_tools_tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "apps/sim/ChildProcess.h"
#include "tests/apps/sim/OneNodeSlurm.h"
#include "tests/support/TempFolder.h"

namespace sim {
namespace {

using nlohmann::json;
using platform::testutil::ReadBytes;
using platform::testutil::TempFolder;
using platform::testutil::WriteBytes;

// The shipped content with every upgrade price ten times higher: the first upgrade
// comes well after its 30 s.
void WriteBrokenEconomy(const std::filesystem::path& folder) {
  std::filesystem::copy(ROPEFIELD_CONTENT_DIR, folder, std::filesystem::copy_options::recursive);
  json scene = json::parse(ReadBytes(folder / "scenes/Main.json"));
  int ranks = 0;
  for (json& object : scene["objects"]) {
    if (!object.contains("components")) continue;
    for (json& component : object["components"]) {
      if (component["type"] != "Rank") continue;
      for (json& price : component["fields"]["price"]["seedValues"]) {
        price = price.get<double>() * 10;
      }
      ++ranks;
    }
  }
  ASSERT_GT(ranks, 0);
  WriteBytes(folder / "scenes/Main.json", scene.dump(2));
}

// The payouts of the two kinds on the field from the start may move.
std::string TuneFile(double minutes, const std::string& targets, const std::string& more) {
  return R"({"axes": [
      {"label": "basic payout", "file": "assets/pegs/Basic.json", "pointer": "/fields/moneyValue",
       "min": 1, "max": 30, "integer": true},
      {"label": "sturdy payout", "file": "assets/pegs/Sturdy.json", "pointer": "/fields/moneyValue",
       "min": 1, "max": 60, "integer": true}],
    "targets": )" +
         targets + R"(, "seeds": [1, 2, 3], "minutes": )" + std::to_string(minutes) + more + "}";
}

// Short runs for the comparisons: five candidates a generation, two generations.
const std::string kQuickTune =
    TuneFile(0.5, R"({"firstUpgradeSeconds": 20})", R"(, "population": 5, "budget": {"runs": 30})");

struct Ran {
  int exitCode = -1;
  std::string output;
};

Ran Start(const TempFolder& folder, const std::vector<std::string>& arguments) {
  std::string error;
  ChildProcess child = ChildProcess::Start(
      arguments, {.workingFolder = folder.Path(), .outputFile = folder / "run.log"}, error);
  EXPECT_TRUE(child.Started()) << error;
  Ran run;
  run.exitCode = child.Wait();
  run.output = ReadBytes(folder / "run.log");
  return run;
}

Ran Tune(const TempFolder& folder, const std::string& out, std::vector<std::string> more) {
  std::vector<std::string> arguments = {SIM_BINARY,
                                        "--tune",
                                        "tune.json",
                                        "--out",
                                        out,
                                        "--content-dir",
                                        (folder / "content").string()};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return Start(folder, arguments);
}

// tune.csv without its last column, the batches' wall time.
std::string WithoutTimings(const std::string& csv) {
  std::string kept;
  std::size_t at = 0;
  while (at < csv.size()) {
    const std::size_t end = csv.find('\n', at);
    const std::string line = csv.substr(at, end - at);
    kept += line.substr(0, line.rfind(',')) + "\n";
    at = end == std::string::npos ? csv.size() : end + 1;
  }
  return kept;
}

TEST(TuneRun, FindsPayoutsThatMeetTheFirstMinutesTargetsAndThePatchApplies) {
  TempFolder folder;
  WriteBrokenEconomy(folder / "content");
  WriteBytes(
      folder / "tune.json",
      TuneFile(3, R"({"firstUpgradeSeconds": 30, "longestPurchaseGapFirst10MinSeconds": 120})",
               R"(, "budget": {"runs": 36})"));
  // A relative output folder: the plots are drawn inside it all the same.
  const Ran run = Tune(folder, "out", {"--jobs", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("tune: 36/36 runs"), std::string::npos) << run.output;
  const std::string summary = ReadBytes(folder / "out/summary.md");
  EXPECT_NE(summary.find("meets every target"), std::string::npos) << summary;
  EXPECT_TRUE(std::filesystem::exists(folder / "out/tune.png"));
  const std::string csv = ReadBytes(folder / "out/tune.csv");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 13) << csv;
  // The start is the first candidate: the shipped payouts.
  const auto payout = [&](const char* kind) {
    const json asset = json::parse(ReadBytes(folder / "content/assets/pegs" / kind));
    return std::to_string(asset["fields"]["moneyValue"].get<int>());
  };
  const std::string start = "\n1,1," + payout("Basic.json") + "," + payout("Sturdy.json") + ",";
  EXPECT_NE(csv.find(start), std::string::npos) << start << " in\n" << csv;

  const json patch = json::parse(ReadBytes(folder / "out/best.patch.json"));
  ASSERT_TRUE(patch.contains("assets/pegs/Basic.json")) << patch.dump();
  const json best = patch["assets/pegs/Basic.json"].back()["value"];
  const Ran apply = Start(folder, {CONTENT_TOOL, "--content", (folder / "content").string(),
                                   "apply", (folder / "out/best.patch.json").string()});
  ASSERT_EQ(apply.exitCode, 0) << apply.output;
  EXPECT_EQ(
      json::parse(ReadBytes(folder / "content/assets/pegs/Basic.json"))["fields"]["moneyValue"],
      best);
}

TEST(TuneRun, TheSameTuneFileGivesTheSameRowsOnAnyNumberOfProcessesAndOnSlurm) {
  TempFolder folder;
  WriteBrokenEconomy(folder / "content");
  WriteBytes(folder / "tune.json", kQuickTune);
  const Ran two = Tune(folder, "two", {"--jobs", "2"});
  ASSERT_EQ(two.exitCode, 0) << two.output;
  const std::string rows = WithoutTimings(ReadBytes(folder / "two/tune.csv"));
  EXPECT_GT(std::count(rows.begin(), rows.end(), '\n'), 6) << rows;
  auto expectSame = [&](const std::string& name) {
    EXPECT_EQ(rows, WithoutTimings(ReadBytes(folder / name / "tune.csv"))) << name;
    EXPECT_EQ(ReadBytes(folder / "two/best.patch.json"),
              ReadBytes(folder / name / "best.patch.json"))
        << name;
  };
  const Ran three = Tune(folder, "three", {"--jobs", "3"});
  ASSERT_EQ(three.exitCode, 0) << three.output;
  expectSame("three");

  testutil::OneNodeSlurm cluster;
  if (!cluster.Skipped().empty()) GTEST_SKIP() << cluster.Skipped();
  ASSERT_EQ(cluster.Failure(), "");
  const Ran slurm = Tune(folder, "slurm", {"--executor", "slurm"});
  ASSERT_EQ(slurm.exitCode, 0) << slurm.output;
  EXPECT_TRUE(std::filesystem::exists(folder / "slurm/slurm/batch-1/task-0.log"));
  expectSame("slurm");
}

TEST(TuneRun, BadInputStopsBeforeAnyRunWithOneClearError) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "content");
  std::filesystem::copy(ROPEFIELD_CONTENT_DIR, folder / "content",
                        std::filesystem::copy_options::recursive);
  // A controller nobody listens for.
  WriteBytes(folder / "slurm.conf",
             "ClusterName=none\nSlurmctldHost=localhost\nSlurmctldPort=1\n"
             "NodeName=localhost CPUs=1\nPartitionName=p Nodes=localhost Default=YES\n");
  struct Case {
    std::string tune;
    std::vector<std::string> arguments;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {TuneFile(0.5, R"({"firstUpgradeSecs": 20})", R"(, "budget": {"runs": 3})"),
       {},
       "tune.json: /targets/firstUpgradeSecs: not a feel figure"},
      {TuneFile(0.5, R"({"firstUpgradeSeconds": 20})", R"(, "budget": {"runs": 3})"),
       {"--executor", "slurm"},
       "--executor slurm: "},
  };
  setenv("SLURM_CONF", (folder / "slurm.conf").c_str(), 1);
  for (const Case& c : cases) {
    WriteBytes(folder / "tune.json", c.tune);
    const Ran run = Tune(folder, "out", c.arguments);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder / "out/tune.csv")) << run.output;
  }
  unsetenv("SLURM_CONF");
  const Ran noOut = Start(folder, {SIM_BINARY, "--tune", "tune.json"});
  EXPECT_EQ(noOut.exitCode, 1);
  EXPECT_NE(noOut.output.find("--tune needs --out DIR"), std::string::npos) << noOut.output;
}

}  // namespace
}  // namespace sim
