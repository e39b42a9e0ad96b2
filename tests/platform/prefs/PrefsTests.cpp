// The class-wide facade: the default store, installing a store, and the default file.
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace platform {
namespace {

// The installed store and the data folder are shared by the whole process, so both are put back
// here; otherwise one test's store would serve the next.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { Prefs::Use(nullptr); }
  void TearDown() override {
    Prefs::Use(nullptr);
    DataFolder::Reset();
  }
};

TEST_F(PrefsTest, ForwardsToTheInstalledStoreAndStartsOverWithMemory) {
  EXPECT_NE(std::dynamic_pointer_cast<MemoryPreferenceStore>(Prefs::Store()), nullptr);

  auto store = std::make_shared<MemoryPreferenceStore>();
  Prefs::Use(store);
  EXPECT_EQ(Prefs::Store(), store);
  Prefs::SetInt("game_level", 3);
  Prefs::SetFloat("main_money", 1.5f);
  Prefs::SetString("name", "x");
  Prefs::DeleteKey("name");
  // Written through the facade and read from the store itself, which shows that the facade keeps
  // no copy of its own.
  EXPECT_EQ(store->GetInt("game_level", 0), 3);
  EXPECT_EQ(Prefs::GetFloat("main_money", 0), 1.5f);
  EXPECT_FALSE(store->HasKey("name"));
  EXPECT_EQ(Prefs::GetString("name", "gone"), "gone");

  Prefs::DeleteAll();
  EXPECT_FALSE(store->HasKey("game_level"));

  Prefs::SetInt("game_level", 4);
  Prefs::Use(nullptr);
  // The 4 stayed in the store that was removed; the new default store starts empty.
  EXPECT_FALSE(Prefs::HasKey("game_level"));
}

TEST_F(PrefsTest, OpenDefaultKeepsPreferencesInTheDataFolder) {
  CaptureLog log;
  testutil::TempFolder folder;
  DataFolder::Set(folder.Path());

  Prefs::OpenDefault();
  auto store = std::dynamic_pointer_cast<SqlitePreferenceStore>(Prefs::Store());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->File(), folder / "preferences.sqlite");
  Prefs::SetFloat("main_money", 99.25f);
  // This pointer shares ownership with the facade. Both must let go for the store to be destroyed,
  // so that the value read below comes from the file.
  store.reset();
  Prefs::Use(nullptr);

  Prefs::OpenDefault();
  EXPECT_EQ(Prefs::GetFloat("main_money", 0), 99.25f);
  // Releases the store while its folder still exists, as the local folder is destroyed at the end
  // of the test.
  Prefs::Use(nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace platform
