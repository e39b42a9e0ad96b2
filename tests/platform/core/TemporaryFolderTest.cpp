// Temporary folders of runs: fresh names, and the folders of killed runs cleared away.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/DataFile.h"

namespace {

/// The id of a process that has ended (a child that exited and was reaped).
pid_t DeadProcess() {
  const pid_t child = fork();
  // _exit ends the child without running exit handlers or flushing buffers inherited from the test
  // process.
  if (child == 0) _exit(0);
  // Until it is reaped, an ended child keeps its process id and would still look present.
  waitpid(child, nullptr, 0);
  return child;
}

TEST(TemporaryFolderTest, ClearsTheFoldersOfEndedRunsAndKeepsEverythingElse) {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  // The test's own process id is part of the prefix, so runs side by side do not touch each
  // other's folders.
  const std::string prefix = "ropefield-folder-test-" + std::to_string(getpid());
  const std::string dead = prefix + "-" + std::to_string(DeadProcess());
  const std::filesystem::path stale = base / (dead + "-aaaaaa");
  // Uses this process's id, which is certainly running.
  const std::filesystem::path live = base / (prefix + "-" + std::to_string(getpid()) + "-bbbbbb");
  const std::filesystem::path outside = base / (prefix + "-outside");
  // Carries the dead id, so its name qualifies for clearing while its target must survive.
  const std::filesystem::path link = base / (dead + "-link");
  std::filesystem::create_directories(stale / "content");
  std::filesystem::create_directories(live);
  std::filesystem::create_directories(outside);
  std::filesystem::create_directory_symlink(outside, link);

  std::string error;
  const std::filesystem::path made = platform::MakeTemporaryFolder(prefix, error);
  ASSERT_FALSE(made.empty()) << error;
  EXPECT_TRUE(made.filename().string().starts_with(prefix + "-" + std::to_string(getpid()) + "-"));
  EXPECT_FALSE(std::filesystem::exists(stale)) << "a killed run's folder is cleared";
  EXPECT_TRUE(std::filesystem::is_directory(live)) << "a running process keeps its folder";
  EXPECT_TRUE(std::filesystem::is_directory(outside)) << "a link is never followed";

  // remove_all deletes a link itself rather than its target, and accepts paths that no longer
  // exist.
  for (const auto& path : {made, live, outside, link}) std::filesystem::remove_all(path);
}

}  // namespace
