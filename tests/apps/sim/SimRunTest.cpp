// The simulator's balancing commands run as a designer runs them: repeatable reports,
// the balancing folder, and a sweep over two settings in parallel processes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "apps/sim/ChildProcess.h"
#include "apps/sim/FeelFigures.h"
#include "tests/support/TempFolder.h"

namespace sim {
namespace {

using platform::testutil::ReadBytes;
using platform::testutil::TempFolder;
using platform::testutil::WriteBytes;

// The tests start the real simulator binary as a child process, wait for it to end and judge it by
// what it leaves behind: exit code, captured output and JSON report. Simulate does this for each
// test and names the log and the report after the run, so two runs in one folder need different
// names. A test looks at the exit code before it trusts the report, and prints the output when the
// code is wrong.
struct SimResult {
  int pid = -1;
  int exitCode = -1;
  std::string output;
  nlohmann::json report;
};

// The arguments are taken by value because the binary goes in front and the report path at the
// end. A run named "first" writes first.log and first.json.
SimResult Simulate(const TempFolder& folder, const std::string& name,
                   std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), SIM_BINARY);
  arguments.insert(arguments.end(), {"--report", (folder / (name + ".json")).string()});
  std::string error;
  ChildProcess child =
      ChildProcess::Start(arguments, {.outputFile = folder / (name + ".log")}, error);
  EXPECT_TRUE(child.Started()) << error;
  SimResult run;
  // The sweep test needs the pid afterwards, to recognise temporary folders named after this
  // process.
  run.pid = child.pid();
  // The log and the report are complete only once the child has ended, so the wait comes before
  // both reads.
  run.exitCode = child.Wait();
  run.output = ReadBytes(folder / (name + ".log"));
  // With exceptions off, a broken report becomes a discarded value instead of throwing, and the
  // test can still fail on the exit code with the output shown.
  run.report = nlohmann::json::parse(ReadBytes(folder / (name + ".json")), nullptr, false);
  return run;
}

// A finger that walks the avatar up and right, then lets go.
constexpr const char* kWalk = R"({"events": [
  {"time": 1.0, "type": "fingerDown", "finger": 0, "position": [540, 700]},
  {"time": 1.2, "type": "fingerMove", "finger": 0, "position": [600, 900]},
  {"time": 3.0, "type": "fingerMove", "finger": 0, "position": [700, 850]},
  {"time": 4.5, "type": "fingerUp", "finger": 0}]})";

TEST(SimRun, SameSeedContentAndInputGiveTheSameReportApartFromTiming) {
  TempFolder folder;
  WriteBytes(folder / "walk.json", kWalk);
  // 0.1 minutes is 6 seconds, long enough for the script's last event at 4.5 s.
  const std::vector<std::string> arguments = {
      "--build-index", "0",    "--minutes", "0.1",
      "--seed",        "1234", "--input",   (folder / "walk.json").string()};
  SimResult first = Simulate(folder, "first", arguments);
  SimResult second = Simulate(folder, "second", arguments);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_EQ(second.exitCode, 0) << second.output;
  ASSERT_TRUE(first.report.contains("timing"));
  // Without this, two reports with no hashes in them would compare equal and prove nothing.
  EXPECT_GT(first.report["stateHash"]["perSecond"].size(), 5u);
  // Timing may differ between equal runs, so it must go before the reports are compared as text.
  first.report.erase("timing");
  second.report.erase("timing");
  EXPECT_EQ(first.report.dump(), second.report.dump());
}

TEST(SimRun, TheBotPlaysTheSameGameForTheSameSeed) {
  TempFolder folder;
  const std::vector<std::string> arguments = {"--bot", "--minutes", "0.5", "--seed", "99"};
  SimResult first = Simulate(folder, "first", arguments);
  SimResult second = Simulate(folder, "second", arguments);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_EQ(second.exitCode, 0) << second.output;
  first.report.erase("timing");
  second.report.erase("timing");
  EXPECT_EQ(first.report.dump(), second.report.dump());
}

TEST(SimRun, BalanceWritesTheTimelinePlotsAndSummary) {
  TempFolder folder;
  SimResult run = Simulate(
      folder, "run",
      {"--build-index", "0", "--minutes", "0.2", "--balance", (folder / "balance").string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.report["feel"].size(), FeelTargets().size());
  // Gameplay starts under the boot's loading screen; the timeline when it lifts.
  const nlohmann::json& timeline = run.report["timeline"];
  EXPECT_LT(timeline["gameStartedAt"].get<double>(), 1.0);
  EXPECT_GE(timeline["startedAt"].get<double>(), 1.5);  // the shipped boot's minimum wait
  for (const char* file :
       {"timeline.csv", "samples.csv", "balance.png", "balance.svg", "summary.md"}) {
    EXPECT_TRUE(std::filesystem::exists(folder / "balance" / file)) << file;
  }
  // A search from the end that may begin no later than position 0 matches only at the very start
  // of the file.
  EXPECT_EQ(ReadBytes(folder / "balance" / "timeline.csv").rfind("time,event,", 0), 0u);
}

TEST(SimRun, SweepRunsEverySettingAndPrintsItsFigures) {
  TempFolder folder;
  // One axis with two values gives two settings, so with two jobs both can run at once.
  WriteBytes(folder / "grid.json", R"({"axes": [{"label": "speed", "file": "scenes/Main.json",
    "pointer": "/objects/0/name", "values": ["A", "B"]}]})");
  SimResult run =
      Simulate(folder, "sweep",
               {"--sweep", (folder / "grid.json").string(), "--jobs", "2", "--minutes", "0.05"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The value is printed as JSON text, hence the quotes around A.
  EXPECT_NE(run.output.find("| 1 | \"A\" |"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("| 2 | \"B\" |"), std::string::npos) << run.output;

  WriteBytes(folder / "bad.json", R"({"axes": [{"file": "scenes/Main.json",
    "pointer": "/nothing/here", "values": [1]}]})");
  SimResult bad =
      Simulate(folder, "bad", {"--sweep", (folder / "bad.json").string(), "--minutes", "0.05"});
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.output.find("/nothing/here: names nothing"), std::string::npos) << bad.output;
  // Neither sweep leaves a temporary folder behind: no run failed with a log to keep.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
    const std::string name = entry.path().filename().string();
    for (const int pid : {run.pid, bad.pid}) {
      // The dash after the pid keeps process 12 from matching a folder of process 123, and the pid
      // itself keeps other sweeps on the machine out of the check.
      EXPECT_FALSE(name.starts_with("ropefield-sweep-" + std::to_string(pid) + "-")) << name;
    }
  }
}

}  // namespace
}  // namespace sim
