#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/RunApp.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::testutil::ReadBytes;
using platform::testutil::TempFolder;
using platform::testutil::WriteBytes;
namespace fs = std::filesystem;

// One simulator run in a folder of its own: its data folder, report and log live there.
struct SimRun {
  TempFolder folder;
  int exitCode = -1;
  nlohmann::json report;

  fs::path data() const { return folder / "data"; }

  /// Runs with `arguments`; the run's data folder is passed unless `ownData` is false.
  void Run(std::vector<std::string> arguments, bool ownData = true,
           const std::vector<std::string>& environment = {}) {
    arguments.push_back("--report");
    arguments.push_back((folder / "report.json").string());
    if (ownData) {
      arguments.push_back("--data-dir");
      arguments.push_back(data().string());
    }
    exitCode = platform::testutil::RunApp(SIM_BINARY, arguments, folder / "log.txt", environment);
    const std::string text = ReadBytes(folder / "report.json");
    report = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  }
  std::string Log() const { return ReadBytes(folder / "log.txt"); }
};

// Frames enough for the boot scene's minimum wait and the hand-over at 60 frames a second.
const std::vector<std::string> kBoot = {"--build-index", "0", "--frames", "330"};

TEST(Sim, RunsAFixedNumberOfFramesOfAScene) {
  SimRun run;
  run.Run({"--scene", "scenes/Default.json", "--frames", "5", "--delta", "0.02"});
  ASSERT_EQ(run.exitCode, 0) << run.Log();
  EXPECT_EQ(run.report["frames"], 5);
  EXPECT_NEAR(run.report["gameTime"].get<double>(), 0.1, 1e-4);
  EXPECT_EQ(run.report["log"]["error"], 0);
}

TEST(Sim, FailsOnAMissingScene) {
  SimRun run;
  run.Run({"--scene", "scenes/DoesNotExist.json", "--frames", "5"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_EQ(run.report["frames"], 0);
}

TEST(Sim, FailsOnAnUnreadableInputScript) {
  SimRun run;
  WriteBytes(run.folder / "input.json", R"({"events": [{"time": "soon"}]})");
  run.Run({"--scene", "scenes/Default.json", "--input", (run.folder / "input.json").string()});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.Log().find("input.json"), std::string::npos) << run.Log();
}

// Boot fetches the settings, waits its minimum time, loads the main scene and unloads
// itself; the stored level is in place, gameplay has started and the overlay reports it.
TEST(Sim, BootHandsOverToTheMainScene) {
  SimRun run;
  run.Run(kBoot);
  ASSERT_EQ(run.exitCode, 0) << run.Log();
  EXPECT_EQ(run.report["activeScene"], "Main");
  EXPECT_EQ(run.report["session"]["isGameStarted"], true);
  EXPECT_NE(run.report["statsText"].get<std::string>().find("Game Started: True"),
            std::string::npos);
}

// A remote document cached by one run must not leak into a run that was given no data
// folder; with the data folder given, the cache applies (so the check is a real one).
TEST(Sim, WithoutADataFolderNothingOfTheUsersIsReadOrWritten) {
  TempFolder user;
  const fs::path userData = user / "ropefield";
  WriteBytes(user / "remote.json", R"({"isStatsEnabled": false})");
  SimRun seeding;
  std::vector<std::string> seed = kBoot;
  seed.insert(seed.end(), {"--remote-config", (user / "remote.json").string(), "--data-dir",
                           userData.string()});
  seeding.Run(seed, /*ownData=*/false);
  ASSERT_EQ(seeding.exitCode, 0) << seeding.Log();
  EXPECT_FALSE(seeding.report.contains("statsText"));

  std::vector<fs::path> before;
  for (const auto& entry : fs::recursive_directory_iterator(userData)) before.push_back(entry);
  const std::vector<std::string> userEnvironment = {"ROPEFIELD_DATA_DIR=" + userData.string(),
                                                    "HOME=" + user.Path().string(),
                                                    "XDG_DATA_HOME=" + user.Path().string()};
  SimRun isolated;
  isolated.Run(kBoot, /*ownData=*/false, userEnvironment);
  ASSERT_EQ(isolated.exitCode, 0) << isolated.Log();
  EXPECT_TRUE(isolated.report.contains("statsText")) << "the user's cached settings were read";
  std::vector<fs::path> after;
  for (const auto& entry : fs::recursive_directory_iterator(userData)) after.push_back(entry);
  EXPECT_EQ(before, after);

  SimRun cached;
  std::vector<std::string> again = kBoot;
  again.insert(again.end(), {"--data-dir", userData.string()});
  cached.Run(again, /*ownData=*/false);
  ASSERT_EQ(cached.exitCode, 0) << cached.Log();
  EXPECT_FALSE(cached.report.contains("statsText"));
}

// Broken content that the boot hands over to must fail the run, not leave it on the
// boot scene with exit code 0.
TEST(Sim, ABrokenFileOfTheBootFailsTheRun) {
  const fs::path source = fs::current_path() / "content";
  for (const char* file :
       {"scenes/Main.json", "assets/HarborSettings.json", "templates/levels/Level1.json"}) {
    SCOPED_TRACE(file);
    SimRun run;
    const fs::path content = run.folder / "content";
    fs::copy(source, content, fs::copy_options::recursive);
    WriteBytes(content / file, "{\"objects\": [");
    std::vector<std::string> arguments = kBoot;
    arguments.insert(arguments.end(), {"--content-dir", content.string()});
    run.Run(arguments);
    EXPECT_NE(run.exitCode, 0) << run.Log();
    EXPECT_GT(run.report["log"]["error"].get<int>(), 0);
  }
}

}  // namespace
