// The JSON file store (the browser's): values outlive the store, floats keep their bits,
// and a damaged file is set aside, named in one error, and replaced by an empty store.
#include "platform/core/Log.h"
#include "platform/prefs/FilePreferenceStore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace platform {
namespace {

using testutil::ReadBytes;
using testutil::WriteBytes;

class FilePreferenceStoreTest : public ::testing::Test {
 protected:
  testutil::TempFolder folder;
  std::filesystem::path file = folder / "preferences.json";
  CaptureLog log;
};

TEST_F(FilePreferenceStoreTest, ValuesOutliveTheStore) {
  {
    FilePreferenceStore store(file);
    store.SetInt("game_level", 4);
    store.SetFloat("main_money", std::nextafter(125.75f, 200.0f));
    store.SetString("name", "rope \"field\"");
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
  }
  FilePreferenceStore reopened(file);
  EXPECT_EQ(reopened.GetInt("game_level", 0), 4);
  EXPECT_EQ(reopened.GetFloat("main_money", 0), std::nextafter(125.75f, 200.0f));
  EXPECT_EQ(reopened.GetString("name", ""), "rope \"field\"");
  EXPECT_FALSE(reopened.HasKey("gone"));
  EXPECT_TRUE(reopened.IsPersistent());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(FilePreferenceStoreTest, ADamagedFileIsSetAsideAndNamed) {
  struct Case {
    const char* what;
    const char* bytes;
    const char* named;
  };
  const Case cases[] = {
      {"not JSON", "{\"preferences\": {", "preferences.json"},
      {"another layout", "[1, 2]", "no \"preferences\" object"},
      {"a value of the wrong kind",
       R"({"preferences": {"main_money": {"type": "float", "value": "x"}}})",
       "/preferences/main_money"},
      {"an unknown type", R"({"preferences": {"a": {"type": "bool", "value": true}}})",
       "/preferences/a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    std::filesystem::remove_all(folder.Path());
    std::filesystem::create_directories(folder.Path());
    WriteBytes(file, c.bytes);
    FilePreferenceStore store(file);
    EXPECT_FALSE(store.HasKey("main_money"));
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_NE(log.Entries().back().message.find(c.named), std::string::npos)
        << log.Entries().back().message;
    // What was there is kept, under a new name, and the store works on.
    EXPECT_EQ(ReadBytes(folder / "preferences.json.damaged-1"), c.bytes);
    store.SetInt("game_level", 2);
    EXPECT_EQ(FilePreferenceStore(file).GetInt("game_level", 0), 2);
  }
}

}  // namespace
}  // namespace platform
