// The file store: persistence, crash-safe journaling and batches, failed writes, damaged
// files, links, read-only and unwritable folders.
#include "platform/core/Log.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
namespace {

using testutil::ReadBytes;
using testutil::WriteBytes;

// The file's path is built from the folder, so the folder must be declared first. Every Open()
// makes a new store on that same path, and tests close one by letting it go out of scope, which is
// how they tell values in the file from values in memory.
class SqlitePreferenceStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<SqlitePreferenceStore> Open() {
    return std::make_unique<SqlitePreferenceStore>(file);
  }

  testutil::TempFolder folder;
  std::filesystem::path file = folder / "preferences.sqlite";
  CaptureLog log;
};

/// Runs `sql` on a database file of its own, outside the store.
void MakeDatabase(const std::filesystem::path& path, const char* sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Appends to the file name without a separator, so "-wal" gives "preferences.sqlite-wal" and not
// an entry in a folder.
std::filesystem::path WithSuffix(std::filesystem::path path, const char* suffix) {
  return path += suffix;
}

// Asks through a connection of its own. That works because SQLite records write-ahead mode in the
// database file, so a later connection reports it too.
std::string JournalMode(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
  std::string mode;
  if (sqlite3_step(statement) == SQLITE_ROW) {
    // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied first.
    mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return mode;
}

TEST_F(SqlitePreferenceStoreTest, EveryTypeAndDeletionPersistsAcrossReopen) {
  {
    auto store = Open();
    EXPECT_TRUE(store->IsPersistent());
    store->SetInt("game_level", 12);
    store->SetFloat("main_money", 1234.5f);
    store->SetString("name", "it's");
    store->SetInt("first_session", 1);
    // Overwrites 1 with 0. The check after reopening uses the default 1, so a lost 0 cannot look
    // like a stored one.
    store->SetInt("first_session", 0);
    store->SetInt("doomed", 1);
    store->DeleteKey("doomed");
    // Write-ahead journaling is what keeps a crash from leaving half a write behind.
    EXPECT_EQ(JournalMode(file), "wal");
  }
  {
    auto store = Open();
    EXPECT_EQ(store->GetInt("game_level", 0), 12);
    EXPECT_EQ(store->GetFloat("main_money", 0), 1234.5f);
    EXPECT_EQ(store->GetString("name", ""), "it's");
    EXPECT_EQ(store->GetInt("first_session", 1), 0);
    EXPECT_FALSE(store->HasKey("doomed"));
    store->DeleteAll();
  }
  auto store = Open();
  EXPECT_FALSE(store->HasKey("game_level"));
  EXPECT_FALSE(store->HasKey("name"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SqlitePreferenceStoreTest, ValuesAreCommittedBeforeTheStoreCloses) {
  auto store = Open();
  store->SetInt("game_level", 5);
  // A second reader sees the value while the writer is still open: nothing is buffered.
  SqlitePreferenceStore reader(file);
  EXPECT_EQ(reader.GetInt("game_level", 0), 5);
}

TEST_F(SqlitePreferenceStoreTest, AnEmptyFileIsANewStore) {
  // SQLite takes a file of zero bytes as a new, empty database, so the store must not set it aside
  // as damaged.
  WriteBytes(file, "");
  auto store = Open();
  EXPECT_TRUE(store->IsPersistent());
  store->SetInt("a", 1);
  EXPECT_EQ(store->GetInt("a", 0), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_FALSE(std::filesystem::exists(folder / "preferences.sqlite.damaged-1"));
}

TEST_F(SqlitePreferenceStoreTest, ABatchReachesTheFileWholeOrNotAtAllWhenTheProcessDies) {
  {
    // This scope closes the store, so the starting values are in the file and no connection is
    // open when the child processes start.
    auto store = Open();
    store->SetFloat("main_money", 137997.0f);
    store->SetInt("income_level", 48);
  }
  // The process dies inside the batch, after the payment and before the level, then after it.
  struct Kill {
    bool afterCommit;
    float money;
    int level;
  };
  // The order matters: the first child must leave 137997 and 48 untouched, because nothing resets
  // the file before the second. That one finishes its batch and leaves 14013 and 49.
  for (const Kill kill : {Kill{false, 137997.0f, 48}, Kill{true, 14013.0f, 49}}) {
    // The statement runs in a child process. _exit skips destructors, so the store is not closed
    // properly, just as in a crash; both paths end with code 3, and only the file tells them
    // apart.
    EXPECT_EXIT(
        {
          auto store = Open();
          store->Batch([&] {
            store->SetFloat("main_money", 14013.0f);
            // Dies with the payment made but the batch still open, so reopening must not show the
            // 14013.
            if (!kill.afterCommit) _exit(3);
            store->SetInt("income_level", 49);
          });
          _exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    // Opened in the parent after the child's death, so this also covers recovery from whatever
    // journal the child left.
    auto store = Open();
    EXPECT_EQ(store->GetFloat("main_money", 0), kill.money) << kill.afterCommit;
    EXPECT_EQ(store->GetInt("income_level", 0), kill.level) << kill.afterCommit;
  }
}

TEST_F(SqlitePreferenceStoreTest, AFailedWriteKeepsItsValueIsReportedOnceAndIsWrittenAgain) {
  auto store = Open();
  store->SetFloat("main_money", 2.0f);
  // Another writer holds the file, so every write of the store fails as on a full disk.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once. In write-ahead mode others can still read, but
  // their writes fail as busy until this transaction ends.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetFloat("main_money", 2487.0f);
  // False means that the batch did not reach the file. Its values still count for the running
  // program, as the reads below show.
  EXPECT_FALSE(store->Batch([&] { store->SetInt("income_level", 3); }));
  EXPECT_EQ(store->GetFloat("main_money", 0), 2487.0f) << "the money in hand is not re-read";
  EXPECT_EQ(store->GetInt("income_level", 0), 3);
  EXPECT_TRUE(store->HasUnsavedChanges());
  // Two writes have failed by now, the single one and the batch, yet there is one error.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "reported once, not per write";
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "kept in memory and written again"));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // With the lock gone, one successful write also carries the waiting ones: storing level 7 brings
  // the 2487 and the income level 3 to the file.
  store->SetInt("game_level", 7);
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Info, "is written again"));
  // A second store has only the file to read from, so it shows that the values are no longer just
  // in the first one's memory.
  SqlitePreferenceStore reader(file);
  EXPECT_EQ(reader.GetFloat("main_money", 0), 2487.0f);
  EXPECT_EQ(reader.GetInt("income_level", 0), 3);
  EXPECT_EQ(reader.GetInt("game_level", 0), 7);
}

TEST_F(SqlitePreferenceStoreTest, ALinkIsNeverFollowedWhereverItPoints) {
  WriteBytes(folder / "outside.txt", "outside");
  // One target exists and could be overwritten, the other does not and could be created through
  // the link; neither may happen.
  for (const char* target : {"outside.txt", "missing.sqlite"}) {
    // Removes the link of the previous round and not what it points to, and does nothing in the
    // first round.
    std::filesystem::remove(file);
    std::filesystem::create_symlink(folder / target, file);
    // A new log for each target, so the first round's error cannot satisfy the check of the
    // second.
    CaptureLog links;
    {
      auto store = Open();
      EXPECT_FALSE(store->IsPersistent()) << target;
      store->SetInt("a", 1);
      EXPECT_EQ(store->GetInt("a", 0), 1);
    }
    EXPECT_TRUE(links.ContainsFragment(LogLevel::Error, "symbolic link")) << target;
    EXPECT_TRUE(std::filesystem::is_symlink(file));
  }
  EXPECT_EQ(ReadBytes(folder / "outside.txt"), "outside");
  EXPECT_FALSE(std::filesystem::exists(folder / "missing.sqlite"));
}

TEST_F(SqlitePreferenceStoreTest, AReadOnlyFolderReadsTheSavedProgressAndSaysSo) {
  {
    auto store = Open();
    store->SetInt("game_level", 12);
    store->SetFloat("main_money", 99.5f);
  }
  // Taken after the scope above has closed the store, so it holds the finished file to compare
  // with later.
  const std::string saved = ReadBytes(file);
  chmod(file.c_str(), 0444);
  // Without write permission on the folder, SQLite cannot create its journal files beside the
  // database either.
  chmod(folder.Path().c_str(), 0555);
  // The checks run in a child because giving up root cannot be undone. Its exit code is the
  // result: 0 if all held, 1 if a check failed, 2 if root could not be given up. The group is
  // changed before the user, since after setuid the process may no longer change it. Level 13 must
  // be readable there although it cannot be saved.
  EXPECT_EXIT(
      {
        // Root writes through permission bits: the child gives up root to see them.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        CaptureLog readOnly;
        auto store = Open();
        store->SetInt("game_level", 13);
        const bool read = store->GetFloat("main_money", 0) == 99.5f &&
                          store->GetInt("game_level", 0) == 13 && !store->IsPersistent();
        const bool said =
            readOnly.ContainsFragment(LogLevel::Warning, "saved preferences are read");
        _exit(read && said && readOnly.Count(LogLevel::Error) == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // The folder becomes writable again before the parent opens the store; the file itself stays
  // read-only.
  chmod(folder.Path().c_str(), 0755);
  EXPECT_EQ(ReadBytes(file), saved);
  // 12 and not 13: the child's change lived only in its memory.
  EXPECT_EQ(Open()->GetInt("game_level", 0), 12);
}

// A way to damage the store's file. The make function writes the file at the path it is given, and
// fault is a piece of text that the logged error must contain.
struct DamagedCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
  const char* fault;
};

// Test listings name the case instead of dumping its bytes.
void PrintTo(const DamagedCase& test, std::ostream* out) {
  *out << test.name;
}

std::vector<DamagedCase> DamagedCases() {
  return {
      {"Garbage",
       [](const std::filesystem::path& path) {
         std::string bytes;
         // 200 times 16 characters give 3200 bytes, more than SQLite's 100-byte header, so the
         // file is rejected for its content and not for being empty.
         for (int i = 0; i < 200; ++i) bytes += "not a database; ";
         WriteBytes(path, bytes);
       },
       "file is not a database"},
      {"ForeignSchema",
       [](const std::filesystem::path& path) {
         MakeDatabase(path,
                      "CREATE TABLE scores (id INTEGER, points REAL);"
                      "INSERT INTO scores VALUES (1, 2.5);");
       },
       "unknown schema: tables scores"},
      {"ForeignSchemaWithUnfoldedJournal",
       [](const std::filesystem::path& path) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
         sqlite3_exec(db,
                      "PRAGMA journal_mode = WAL; CREATE TABLE scores (id INTEGER);"
                      "INSERT INTO scores VALUES (7);",
                      nullptr, nullptr, nullptr);
         // Left as a crash leaves it: the committed rows live only in the journal.
         sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
         sqlite3_close(db);
         // Without a filled journal this case would be no different from the plain foreign schema
         // above.
         ASSERT_GT(std::filesystem::file_size(WithSuffix(path, "-wal")), 0u);
       },
       "unknown schema: tables scores"},
      {"PreferencesTableWithOtherColumns",
       [](const std::filesystem::path& path) {
         // The table has the expected name, so only a look at its columns can tell that it is
         // foreign.
         MakeDatabase(path, "CREATE TABLE preferences (name TEXT, data BLOB);");
       },
       "table preferences has other columns"},
      {"CorruptPage",
       [](const std::filesystem::path& path) {
         {
           // Enough entries to fill several pages. The scope closes the store before the file is
           // read, so that the data is in the database file and not in its journal.
           SqlitePreferenceStore store(path);
           for (int i = 0; i < 2000; ++i) store.SetInt("key" + std::to_string(i), i);
         }
         std::string bytes = ReadBytes(path);
         const std::size_t page = 4096;
         ASSERT_GT(bytes.size(), 4 * page);
         // Overwrites bytes 8192 to 12287, the third page. The first page with the header stays
         // intact, so the file still opens as a database and the damage lies deeper. The assertion
         // above makes sure that this range is inside the file.
         bytes.replace(2 * page, page, std::string(page, 'Z'));
         WriteBytes(path, bytes);
       },
       "malformed"},
  };
}

// Takes the folder, file and log from the store fixture and adds the case as a parameter.
class DamagedFileTest : public SqlitePreferenceStoreTest,
                        public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, IsReportedKeptAsideAndReplacedByAnEmptyStore) {
  GetParam().make(file);
  // The database and its journal are both read before the store opens, since opening moves them
  // away.
  const std::string original = ReadBytes(file);
  const std::string originalJournal = ReadBytes(WithSuffix(file, "-wal"));
  // Drops what making the file may have logged, as one case uses a store for it, so the checks
  // below see only the messages from opening.
  log.Clear();

  {
    auto store = Open();
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, file.string()));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, GetParam().fault));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "preferences.sqlite.damaged-1"));
    EXPECT_EQ(ReadBytes(folder / "preferences.sqlite.damaged-1"), original);
    EXPECT_EQ(ReadBytes(folder / "preferences.sqlite.damaged-1-wal"), originalJournal);

    EXPECT_TRUE(store->IsPersistent());
    // The corrupt page case did store "key1"; nothing is carried over from a damaged file, even if
    // parts of it could be read.
    EXPECT_FALSE(store->HasKey("key1"));
    store->SetInt("game_level", 2);
  }
  log.Clear();
  // Opening again without an error shows that the replacement is a sound database and is not set
  // aside in turn.
  auto store = Open();
  EXPECT_EQ(store->GetInt("game_level", 0), 2);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest, ::testing::ValuesIn(DamagedCases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SqlitePreferenceStoreTest, DamagedFilesTakeTheFirstFreeNumberWithTheirJournals) {
  // Number 1 is taken, so the damaged file must move to number 2 and leave the earlier one alone.
  // Its journal gets the same number, which keeps the pair together.
  WriteBytes(folder / "preferences.sqlite.damaged-1", "earlier");
  WriteBytes(file, std::string(4096, 'x'));
  WriteBytes(folder / "preferences.sqlite-wal", "stale journal");

  auto store = Open();
  EXPECT_EQ(ReadBytes(folder / "preferences.sqlite.damaged-1"), "earlier");
  EXPECT_EQ(ReadBytes(folder / "preferences.sqlite.damaged-2"), std::string(4096, 'x'));
  EXPECT_EQ(ReadBytes(folder / "preferences.sqlite.damaged-2-wal"), "stale journal");
  store->SetInt("a", 1);
  EXPECT_EQ(store->GetInt("a", 0), 1);
}

struct UnwritableCase {
  const char* name;
  const char* blocker;  // made a regular file so that the store's path cannot be a database
  const char* storePath;
};

// Test listings name the case instead of dumping its bytes.
void PrintTo(const UnwritableCase& test, std::ostream* out) {
  *out << test.name;
}

class UnwritableTest : public SqlitePreferenceStoreTest,
                       public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableTest, FallsBackToMemoryAndKeepsWorking) {
  WriteBytes(folder / GetParam().blocker, "a file in the way");
  // Both obstacles are made for every case; the store's path decides which one it meets.
  std::filesystem::create_directories(folder / "folder-here");
  const std::filesystem::path path = folder / GetParam().storePath;

  // Opening must not fail outright: the store reports the path once it cannot use it and then
  // works from memory.
  SqlitePreferenceStore store(path);
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, path.string()));
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "kept in memory"));
  store.SetFloat("main_money", 3.5f);
  EXPECT_EQ(store.GetFloat("main_money", 0), 3.5f);
  // Nothing in the way is touched.
  EXPECT_EQ(ReadBytes(folder / GetParam().blocker), "a file in the way");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "folder-here"));
}

// In the first case the path runs through a regular file as if it were a folder; in the second the
// path is itself a folder.
INSTANTIATE_TEST_SUITE_P(
    Paths, UnwritableTest,
    ::testing::Values(UnwritableCase{"FolderIsAFile", "blocker", "blocker/preferences.sqlite"},
                      UnwritableCase{"FileIsAFolder", "blocker", "folder-here"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace platform
