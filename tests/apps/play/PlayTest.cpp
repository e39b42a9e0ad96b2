/*
 * Runs the program at PLAY_BINARY from the outside and judges it by its exit code and the files it
 * leaves behind. Play points each run at a data folder and a log inside the fixture's temporary
 * folder, so saved progress can be read back after the program has ended. Without a DISPLAY
 * variable the tests are skipped, not failed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/SqlitePreferenceStore.h"
#include "tests/support/ImageCheck.h"
#include "tests/support/RunApp.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::testutil::TempFolder;
namespace fs = std::filesystem;

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  }
  int Play(std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), {"--data-dir", (folder / "data").string()});
    return platform::testutil::RunApp(PLAY_BINARY, arguments, folder / "log.txt");
  }
  std::string Log() const { return platform::testutil::ReadBytes(folder / "log.txt"); }

  TempFolder folder;
};

TEST_F(PlayTest, AScreenshotRunWritesTheLastFrameAndExits) {
  const fs::path shot = folder / "boot.png";
  ASSERT_EQ(Play({"--frames", "1", "--screenshot", shot.string()}), 0) << Log();
  const auto picture = platform::testutil::LoadPng(shot);
  ASSERT_EQ(picture.width, 540);
  ASSERT_EQ(picture.height, 960);
  const auto reference = platform::testutil::LoadPng(fs::path(REFERENCE_DIR) / "boot.png");
  // Up to 2 % of the picture may differ, so small rendering differences pass; the size is asserted
  // first.
  EXPECT_LT(platform::testutil::DifferingShare(picture, reference), 0.02);
}

// A scripted click on the rank demo's button, once the boxes have earned its price; the
// purchase is kept in the data folder, so the next run continues from it.
TEST_F(PlayTest, ScriptedInputPlaysAndProgressIsKeptInTheDataFolder) {
  platform::testutil::WriteBytes(folder / "click.json", R"({"events": [
    {"time": 3.0, "type": "fingerDown", "finger": 0, "position": [540, 360]},
    {"time": 3.1, "type": "fingerUp", "finger": 0}]})");
  ASSERT_EQ(Play({"--scene", "scenes/RankDemo.json", "--frames", "200", "--input",
                  (folder / "click.json").string()}),
            0)
      << Log();
  // The store is opened after the run has ended. The default of -1 tells a key that was never
  // written from a stored level 0.
  platform::SqlitePreferenceStore store(folder / "data" / "preferences.sqlite");
  EXPECT_EQ(store.GetInt("demo_count_level", -1), 1);
}

TEST_F(PlayTest, ABrokenMainSceneFailsTheRun) {
  const fs::path content = folder / "content";
  // The scene is broken in a copy, and the copy needs the test to start where content/ lies.
  fs::copy(fs::current_path() / "content", content, fs::copy_options::recursive);
  platform::testutil::WriteBytes(content / "scenes/Main.json", "{\"objects\": [");
  EXPECT_NE(Play({"--frames", "330", "--content-dir", content.string()}), 0) << Log();
}

}  // namespace
