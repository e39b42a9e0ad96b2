// How the data folder is chosen, and that it is created.
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
namespace {

// Every variable a test here sets must be listed, since only these are cleared and restored.
const std::vector<std::string> kVariables = {"ROPEFIELD_DATA_DIR", "XDG_DATA_HOME", "HOME"};

/// Clears the variables the choice reads, and the cached choice, and puts both back after.
class DataFolderTest : public ::testing::Test {
 protected:
  // The value is copied into a string before unsetenv, which may invalidate the pointer from
  // getenv. A variable that was unset gets no entry in the map, so TearDown can tell it from one
  // that was set to an empty string.
  void SetUp() override {
    for (const std::string& name : kVariables) {
      if (const char* value = std::getenv(name.c_str())) _saved[name] = value;
      unsetenv(name.c_str());
    }
    _workingDirectory = std::filesystem::current_path();
    DataFolder::Reset();
  }
  void TearDown() override {
    // A test may have moved into the temp folder; this leaves it before the fixture's members, and
    // with them that folder, are destroyed.
    std::filesystem::current_path(_workingDirectory);
    for (const std::string& name : kVariables) {
      auto saved = _saved.find(name);
      if (saved == _saved.end()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), saved->second.c_str(), 1);
      }
    }
    // Comes after the variables are restored, so a choice made from a test's settings does not
    // reach the next test.
    DataFolder::Reset();
  }

  testutil::TempFolder temp;

 private:
  std::map<std::string, std::string> _saved;
  std::filesystem::path _workingDirectory;
};

// One row of the order of precedence. A nullopt leaves its variable unset, while an empty string
// sets it to empty, and the two are separate cases.
struct ChoiceCase {
  const char* name;
  bool override;
  std::optional<std::string> dataDir, xdgDataHome, home;  // relative to the temp folder
  std::string expected;
};

// Test listings name the case instead of dumping its bytes.
void PrintTo(const ChoiceCase& test, std::ostream* out) {
  *out << test.name;
}

class DataFolderChoiceTest : public DataFolderTest,
                             public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(DataFolderChoiceTest, TakesTheFirstSettingPresentAndCreatesIt) {
  const ChoiceCase& choice = GetParam();
  auto set = [&](const char* name, const std::optional<std::string>& value) {
    if (!value) return;
    // An empty or relative value is passed as written; others lie in the temp folder.
    bool asWritten = value->empty() || value->front() == '.';
    // With "env" the variable becomes the temp folder's path plus /env, while "./xdg" and "" go in
    // unchanged.
    setenv(name, (asWritten ? *value : (temp / *value).string()).c_str(), 1);
  };
  set("ROPEFIELD_DATA_DIR", choice.dataDir);
  set("XDG_DATA_HOME", choice.xdgDataHome);
  set("HOME", choice.home);
  if (choice.override) DataFolder::Set(temp / "flag");
  // The last fallback is relative to the working directory, so from here "ropefield-data" is
  // created inside the temp folder and not wherever the tests were started.
  std::filesystem::current_path(temp.Path());

  const std::filesystem::path expected = temp / choice.expected;
  // Path() must run before the directory check below, as asking for the path is what creates the
  // folder.
  EXPECT_EQ(DataFolder::Path(), expected);
  EXPECT_TRUE(std::filesystem::is_directory(expected));
}

// The rows take away the strongest remaining setting step by step, so each shows which one comes
// next. ROPEFIELD_DATA_DIR is used as it stands, while XDG_DATA_HOME gets "ropefield" appended and
// HOME gets ".local/share/ropefield". The names become part of the test names, so they must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Order, DataFolderChoiceTest,
    ::testing::Values(
        ChoiceCase{"OverrideFirst", true, "env", "xdg", "home", "flag"},
        ChoiceCase{"ThenEnvironmentVariable", false, "env", "xdg", "home", "env"},
        ChoiceCase{"ThenXdgDataHome", false, std::nullopt, "xdg", "home", "xdg/ropefield"},
        ChoiceCase{"EmptyVariableCountsAsUnset", false, "", "xdg", "home", "xdg/ropefield"},
        ChoiceCase{"RelativeXdgIsIgnored", false, std::nullopt, "./xdg", "home",
                   "home/.local/share/ropefield"},
        ChoiceCase{"ThenHome", false, std::nullopt, std::nullopt, "home",
                   "home/.local/share/ropefield"},
        ChoiceCase{"ElseWorkingDirectory", false, std::nullopt, std::nullopt, std::nullopt,
                   "ropefield-data"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DataFolderTest, SetReplacesTheCachedChoiceAndEmptyRemovesIt) {
  setenv("ROPEFIELD_DATA_DIR", (temp / "env").c_str(), 1);
  EXPECT_EQ(DataFolder::Path(), temp / "env");
  DataFolder::Set(temp / "flag");
  EXPECT_EQ(DataFolder::Path(), temp / "flag");
  // An empty path withdraws the override, and the choice falls back to the environment variable,
  // which is still set.
  DataFolder::Set({});
  EXPECT_EQ(DataFolder::Path(), temp / "env");
}

TEST_F(DataFolderTest, AFolderThatCannotBeCreatedIsReportedOnce) {
  testutil::WriteBytes(temp / "file", "in the way");
  // The parent of "data" is a regular file, so creating the folder fails even for a user with full
  // permissions.
  const std::filesystem::path blocked = temp / "file" / "data";
  DataFolder::Set(blocked);

  CaptureLog log;
  EXPECT_EQ(DataFolder::Path(), blocked);
  // The second call must return the same path without adding a second error to the log.
  EXPECT_EQ(DataFolder::Path(), blocked);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, blocked.string()));
}

}  // namespace
}  // namespace platform
