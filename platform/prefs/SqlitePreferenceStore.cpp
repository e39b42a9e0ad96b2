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

constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

/// Readies a statement for its next use when the current one ends, however it ends;
/// a select left open would also pin an old snapshot of the file.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* statement) : _statement(statement) {}
  ~ResetOnExit() {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* _statement;
};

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

/// Steps a bound statement that changes the table; in autocommit mode it commits at once.
bool Commit(sqlite3_stmt* statement) {
  return sqlite3_step(statement) == SQLITE_DONE;
}

std::string Quoted(std::string_view key) {
  // Appended in place: GCC's Release build warns (-Wrestrict) about "\"" + std::string.
  std::string quoted(1, '"');
  quoted.append(key).push_back('"');
  return quoted;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file) : _file(std::move(file)) {
  PreferenceDatabase database = OpenPreferenceDatabase(_file);
  _db = database.connection;
  _persistent = database.persistent;
  _select = PrepareKept(_db, "SELECT type, value FROM preferences WHERE key = ?1");
  _upsert =
      PrepareKept(_db, "INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?1, ?2, ?3)");
  _delete = PrepareKept(_db, "DELETE FROM preferences WHERE key = ?1");
  _deleteAll = PrepareKept(_db, "DELETE FROM preferences");
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  for (sqlite3_stmt* statement : {_select, _upsert, _delete, _deleteAll}) {
    sqlite3_finalize(statement);
  }
  sqlite3_close(_db);
}

bool SqlitePreferenceStore::Select(std::string_view key, const char* type) const {
  int code = BindText(_select, 1, key);
  if (code == SQLITE_OK) code = sqlite3_step(_select);
  if (code == SQLITE_ROW) {
    auto stored = reinterpret_cast<const char*>(sqlite3_column_text(_select, 0));
    return type == nullptr || (stored != nullptr && std::string_view(stored) == type);
  }
  if (code != SQLITE_DONE) ReportFailure("read " + Quoted(key));
  return false;
}

void SqlitePreferenceStore::ReportFailure(const std::string& action) const {
  Log::Error("Preference store " + _file.string() + " cannot " + action + ": " +
             sqlite3_errmsg(_db));
}

int SqlitePreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  ResetOnExit reset(_select);
  if (!Select(key, kInt) || sqlite3_column_type(_select, 1) != SQLITE_INTEGER) {
    return defaultValue;
  }
  sqlite3_int64 value = sqlite3_column_int64(_select, 1);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return defaultValue;
  }
  return static_cast<int>(value);
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
  ResetOnExit reset(_upsert);
  BindText(_upsert, 1, key);
  sqlite3_bind_text(_upsert, 2, kInt, -1, SQLITE_STATIC);
  sqlite3_bind_int64(_upsert, 3, value);
  if (!Commit(_upsert)) ReportFailure("write " + Quoted(key));
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  ResetOnExit reset(_select);
  if (!Select(key, kFloat) || sqlite3_column_type(_select, 1) != SQLITE_INTEGER) {
    return defaultValue;
  }
  sqlite3_int64 bits = sqlite3_column_int64(_select, 1);
  if (bits < 0 || bits > std::numeric_limits<std::uint32_t>::max()) return defaultValue;
  return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}

void SqlitePreferenceStore::SetFloat(std::string_view key, float value) {
  ResetOnExit reset(_upsert);
  BindText(_upsert, 1, key);
  sqlite3_bind_text(_upsert, 2, kFloat, -1, SQLITE_STATIC);
  // Kept as its bit pattern: a real column would turn NaN into NULL and lose its payload.
  sqlite3_bind_int64(_upsert, 3, std::bit_cast<std::uint32_t>(value));
  if (!Commit(_upsert)) ReportFailure("write " + Quoted(key));
}

std::string SqlitePreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
  ResetOnExit reset(_select);
  if (!Select(key, kString) || sqlite3_column_type(_select, 1) != SQLITE_TEXT) {
    return std::string(defaultValue);
  }
  auto text = reinterpret_cast<const char*>(sqlite3_column_text(_select, 1));
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(_select, 1)));
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
  ResetOnExit reset(_upsert);
  BindText(_upsert, 1, key);
  sqlite3_bind_text(_upsert, 2, kString, -1, SQLITE_STATIC);
  BindText(_upsert, 3, value);
  if (!Commit(_upsert)) ReportFailure("write " + Quoted(key));
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const {
  ResetOnExit reset(_select);
  return Select(key, nullptr);
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  ResetOnExit reset(_delete);
  BindText(_delete, 1, key);
  if (!Commit(_delete)) ReportFailure("delete " + Quoted(key));
}

void SqlitePreferenceStore::DeleteAll() {
  ResetOnExit reset(_deleteAll);
  if (!Commit(_deleteAll)) ReportFailure("delete every key");
}

}  // namespace platform
