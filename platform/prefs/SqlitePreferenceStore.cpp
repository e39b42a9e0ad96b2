/*
 * Serves preferences from a map in memory and carries changes to an SQLite table. The constructor
 * loads the table once; later reads do not touch the database. Change and DeleteAll update the
 * map, then note the work in `_pending` and `_deleteAllPending`, which WritePending runs as one
 * transaction, at once or when the outermost Batch ends. The notes are cleared only after a
 * commit, so failed work goes along with the next attempt. A database that is not writable is
 * closed after loading, and changes then stay in the map.
 */
#include "platform/prefs/SqlitePreferenceStore.h"

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceFile.h"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace platform {
namespace {

// Written to the type column and compared again in Load; changing one would make the rows already
// saved under it unreadable.
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

/// Readies a statement for its next use when the current one ends, however it ends.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* statement) : _statement(statement) {}
  // A statement must be reset before it can be bound again. Clearing the bindings drops the
  // pointers to text that was bound without a copy.
  ~ResetOnExit() {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* _statement;
};

// SQLITE_STATIC makes SQLite keep the pointer and not copy, so `text` must outlive the step. The
// size check comes first because the length is passed as an int, which a larger size would
// overflow.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return SQLITE_TOOBIG;
  }
  // An empty view may carry no pointer, which would bind NULL rather than "".
  return sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(),
                           static_cast<int>(text.size()), SQLITE_STATIC);
}

sqlite3_stmt* PrepareKept(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
      SQLITE_OK) {
    // SQLite answers a null statement with a misuse error, so every later call fails and logs.
    Log::Error(std::string("Preference store cannot prepare \"") + sql +
               "\": " + sqlite3_errmsg(db));
  }
  return statement;
}

/// Steps a bound statement that changes the table.
bool Step(sqlite3_stmt* statement) {
  // Destroyed after the result is taken, so the caller gets the step's outcome and the statement
  // is ready for the next key.
  ResetOnExit reset(statement);
  return sqlite3_step(statement) == SQLITE_DONE;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file) : _file(std::move(file)) {
  PreferenceDatabase database = OpenPreferenceDatabase(_file);
  _db = database.connection;
  _persistent = database.persistent;
  _writable = database.writable;
  // Must come before the close below, since a database opened read-only is read only here.
  Load();
  if (!_writable) {
    // Read once; the run's changes live in memory only.
    sqlite3_close(_db);
    _db = nullptr;
    return;
  }
  _upsert =
      PrepareKept(_db, "INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?1, ?2, ?3)");
  _delete = PrepareKept(_db, "DELETE FROM preferences WHERE key = ?1");
  _deleteAll = PrepareKept(_db, "DELETE FROM preferences");
}

// Makes a last attempt at changes that could not be written earlier. The statements are finalised
// before the close, because sqlite3_close refuses a connection that still has some.
SqlitePreferenceStore::~SqlitePreferenceStore() {
  if (HasUnsavedChanges()) WritePending();
  for (sqlite3_stmt* statement : {_upsert, _delete, _deleteAll}) sqlite3_finalize(statement);
  sqlite3_close(_db);
}

void SqlitePreferenceStore::Load() {
  sqlite3_stmt* rows = nullptr;
  int code =
      sqlite3_prepare_v2(_db, "SELECT key, type, value FROM preferences", -1, &rows, nullptr);
  // A failed prepare skips the loop and is reported below, as is a step that ends in anything but
  // SQLITE_DONE; rows read before such an error stay in the map.
  while (code == SQLITE_OK || code == SQLITE_ROW) {
    code = sqlite3_step(rows);
    if (code != SQLITE_ROW) break;
    auto key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
    auto type = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
    const std::string_view kind = type ? type : "";
    // Asked before the value is read, because SQLite leaves the column type undefined after a
    // conversion.
    const int column = sqlite3_column_type(rows, 2);
    const sqlite3_int64 number = sqlite3_column_int64(rows, 2);
    // Stays in force for a row of unknown type or out of range, such as an "int" of 3000000000.
    // The getters then return the default, HasKey still says true, and the row stays in the file
    // until its key is set or deleted or everything is deleted.
    Value value = Unreadable{};
    if (kind == kInt && column == SQLITE_INTEGER && number >= std::numeric_limits<int>::min() &&
        number <= std::numeric_limits<int>::max()) {
      value = static_cast<int>(number);
    } else if (kind == kFloat && column == SQLITE_INTEGER && number >= 0 &&
               number <= std::numeric_limits<std::uint32_t>::max()) {
      value = std::bit_cast<float>(static_cast<std::uint32_t>(number));
    } else if (kind == kString && column == SQLITE_TEXT) {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
      // The length comes from SQLite rather than a terminator, so text with a zero byte inside is
      // kept whole.
      value = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(rows, 2)));
    }
    _values.insert_or_assign(
        std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(rows, 0))),
        std::move(value));
  }
  if (code != SQLITE_DONE) {
    Log::Error("Preference store " + _file.string() +
               " cannot read its values: " + sqlite3_errmsg(_db));
  }
  sqlite3_finalize(rows);
}

template <typename T>
const T* SqlitePreferenceStore::Find(std::string_view key) const {
  auto entry = _values.find(key);
  return entry == _values.end() ? nullptr : std::get_if<T>(&entry->second);
}

// Sets `key`, or deletes it when `value` is empty. The map is changed first, so reads see the new
// state even inside a batch or after a failed write.
void SqlitePreferenceStore::Change(std::string_view key, std::optional<Value> value) {
  auto entry = _values.find(key);
  if (value) {
    if (entry == _values.end()) {
      _values.emplace(std::string(key), *value);
    } else {
      entry->second = *value;
    }
  } else if (entry != _values.end()) {
    _values.erase(entry);
  }
  if (!_writable) return;
  // One entry per key, and the last change wins: a set followed by a delete in one batch leaves
  // only the delete to run.
  auto waiting = _pending.find(key);
  if (waiting == _pending.end()) {
    _pending.emplace(std::string(key), std::move(value));
  } else {
    waiting->second = std::move(value);
  }
  if (_batchDepth == 0) WritePending();
}

// Runs inside the transaction that WritePending opens and stops at the first failure. The delete
// of all rows goes first because DeleteAll empties `_pending`: what stands there now was changed
// after it and must survive it.
bool SqlitePreferenceStore::StepPending() {
  if (_deleteAllPending && !Step(_deleteAll)) return false;
  for (const auto& [key, value] : _pending) {
    if (!value) {
      BindText(_delete, 1, key);
      if (!Step(_delete)) return false;
      continue;
    }
    BindText(_upsert, 1, key);
    if (const int* number = std::get_if<int>(&*value)) {
      sqlite3_bind_text(_upsert, 2, kInt, -1, SQLITE_STATIC);
      sqlite3_bind_int64(_upsert, 3, *number);
    } else if (const float* real = std::get_if<float>(&*value)) {
      sqlite3_bind_text(_upsert, 2, kFloat, -1, SQLITE_STATIC);
      // Kept as its bit pattern: a real column would turn NaN into NULL and lose its payload.
      sqlite3_bind_int64(_upsert, 3, std::bit_cast<std::uint32_t>(*real));
    } else {
      sqlite3_bind_text(_upsert, 2, kString, -1, SQLITE_STATIC);
      BindText(_upsert, 3, std::get<std::string>(*value));
    }
    if (!Step(_upsert)) return false;
  }
  return true;
}

// The chain reaches COMMIT only when every step succeeded. BEGIN IMMEDIATE asks for the write lock
// up front, so a lock held elsewhere shows before any row is changed.
bool SqlitePreferenceStore::WritePending() {
  const bool written =
      sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
      StepPending() && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (written) {
    _pending.clear();
    _deleteAllPending = false;
    if (_failing) Log::Info("Preference store " + _file.string() + " is written again");
    _failing = false;
    return true;
  }
  // Copied before the rollback, which would replace the connection's message.
  const std::string cause = sqlite3_errmsg(_db);
  // A failed commit may leave the transaction open; nothing of it may reach the file.
  if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  // Logs once per run of failures: three failed writes and then a good one give one error and one
  // "written again".
  if (!_failing) {
    Log::Error("Preference store " + _file.string() + " cannot write (" + cause +
               "); the values are kept in memory and written again with the next change");
  }
  _failing = true;
  return false;
}

// Counts nesting in `_batchDepth`, which holds back the writes in Change and DeleteAll. The
// destructor of Depth lowers the count even if `writes` throws.
bool SqlitePreferenceStore::Batch(const std::function<void()>& writes) {
  struct Depth {
    int& depth;
    explicit Depth(int& value) : depth(++value) {}
    ~Depth() { --depth; }
  };
  {
    // Its scope ends before the depth is tested below: an outermost batch is back at 0 there and
    // commits, a nested one is at 1 or more.
    Depth open(_batchDepth);
    writes();
  }
  if (!_writable) return false;
  // A nested batch is committed by the outer one.
  if (_batchDepth > 0) return true;
  // With nothing waiting, no transaction is opened. Otherwise changes left from earlier failures
  // are written along with this batch.
  return !HasUnsavedChanges() || WritePending();
}

int SqlitePreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  const int* value = Find<int>(key);
  return value ? *value : defaultValue;
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
  Change(key, Value(value));
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const float* value = Find<float>(key);
  return value ? *value : defaultValue;
}

void SqlitePreferenceStore::SetFloat(std::string_view key, float value) {
  Change(key, Value(value));
}

std::string SqlitePreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
  const std::string* value = Find<std::string>(key);
  return value ? *value : std::string(defaultValue);
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
  Change(key, Value(std::string(value)));
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const {
  return _values.contains(key);
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  Change(key, std::nullopt);
}

// Drops the waiting changes, which the wipe makes pointless. In a batch of SetInt("a", 1),
// DeleteAll and SetInt("b", 2), only the wipe and then "b" are written.
void SqlitePreferenceStore::DeleteAll() {
  _values.clear();
  if (!_writable) return;
  _pending.clear();
  _deleteAllPending = true;
  if (_batchDepth == 0) WritePending();
}

}  // namespace platform
