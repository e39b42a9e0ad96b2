/*
 * Takes AppSession through start, one frame and teardown, and checks the exit code and what
 * remains on disk. Sessions live in inner blocks where the effects of their destructor matter, so
 * the checks after the block see the state it leaves. The log capture is declared first and so
 * outlives the session.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/app/AppSession.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

TEST(AppSessionTest, WithoutADataFolderATemporaryOneIsUsedAndRemoved) {
  CaptureLog log;
  // Declared outside the block because the path is needed after the session that chose it is gone.
  fs::path used;
  {
    AppOptions options;
    options.scene = "scenes/Default.json";
    AppSession session(options, nullptr);
    ASSERT_TRUE(session.started());
    used = session.dataFolder();
    EXPECT_EQ(DataFolder::Path(), used);
    Prefs::SetInt("probe", 1);
    EXPECT_TRUE(fs::exists(used / "preferences.sqlite"));
    EXPECT_TRUE(session.RunFrame());
    EXPECT_EQ(session.ExitCode(), 0);
  }
  EXPECT_FALSE(fs::exists(used));
  EXPECT_FALSE(Prefs::HasKey("probe"));
}

TEST(AppSessionTest, AGivenDataFolderIsKeptAndAnyErrorFailsTheRun) {
  CaptureLog log;
  testutil::TempFolder data;
  {
    AppOptions options;
    options.scene = "scenes/Default.json";
    options.dataDir = data.Path().string();
    AppSession session(options, nullptr);
    Prefs::SetInt("probe", 2);
    session.RunFrame();
    // The start and the frame come first, so the exit code of 1 comes from an error logged during
    // the run.
    Log::Error("something broke");
    EXPECT_EQ(session.ExitCode(), 1);
  }
  EXPECT_TRUE(fs::exists(data / "preferences.sqlite"));
}

TEST(AppSessionTest, AFirstSceneThatDoesNotLoadFailsTheStart) {
  CaptureLog log;
  AppOptions options;
  options.scene = "scenes/Missing.json";
  AppSession session(options, nullptr);
  EXPECT_FALSE(session.started());
  EXPECT_EQ(session.ExitCode(), 1);
}

}  // namespace
