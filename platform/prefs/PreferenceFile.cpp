#include "platform/prefs/PreferenceFile.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr const char* kPreferenceTable = "preferences";
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences ("
    "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL) WITHOUT ROWID";

enum class Verdict { Usable, Damaged, Unusable };

struct Inspection {
  Verdict verdict = Verdict::Usable;
  std::string fault;
};

Inspection Damaged(std::string fault) {
  return {Verdict::Damaged, std::move(fault)};
}
Inspection Unusable(std::string fault) {
  return {Verdict::Unusable, std::move(fault)};
}

/// Sorts a failed call: unreadable content is damage, anything else (locks, I/O,
/// permissions) leaves the file alone.
Inspection Failure(sqlite3* db, int code) {
  std::string message = sqlite3_errmsg(db);
  int primary = code & 0xff;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return Damaged(message);
  return Unusable(message);
}

/// Runs `sql` and collects the first column of every row as text.
int Query(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  while (code == SQLITE_OK || code == SQLITE_ROW) {
    code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
  }
  sqlite3_finalize(statement);
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

int Execute(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

/// Whether the only table is ours with its three columns; empty `tables` means a new file.
std::optional<std::string> SchemaFault(sqlite3* db, const std::vector<std::string>& tables) {
  if (tables.empty()) return std::nullopt;
  if (tables.size() != 1 || tables.front() != kPreferenceTable) {
    std::string names;
    for (const std::string& table : tables) names += (names.empty() ? "" : ", ") + table;
    return "unknown schema: tables " + names;
  }
  std::vector<std::string> columns;
  if (Query(db, "SELECT name || ':' || pk FROM pragma_table_info('preferences')", columns) !=
          SQLITE_OK ||
      columns != std::vector<std::string>{"key:1", "type:0", "value:0"}) {
    return std::string("unknown schema: table preferences has other columns");
  }
  return std::nullopt;
}

/// Checks the content before anything is written, so a damaged file is set aside as found.
Inspection Inspect(sqlite3* db) {
  std::vector<std::string> rows;
  if (int code = Query(db, "PRAGMA quick_check", rows); code != SQLITE_OK) {
    return Failure(db, code);
  }
  if (rows.empty() || rows.front() != "ok") {
    return Damaged("integrity check failed: " + (rows.empty() ? std::string() : rows.front()));
  }
  std::vector<std::string> tables;
  if (int code = Query(db,
                       "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE "
                       "'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                       tables);
      code != SQLITE_OK) {
    return Failure(db, code);
  }
  if (auto fault = SchemaFault(db, tables)) return Damaged(*fault);
  return {};
}

/// Makes the file ready for writing: atomic commits without a sync per write, the table,
/// and a write lock taken once so an unwritable file is found now rather than on a Set.
Inspection Prepare(sqlite3* db) {
  std::vector<std::string> mode;
  if (int code = Query(db, "PRAGMA journal_mode = WAL", mode); code != SQLITE_OK) {
    return Failure(db, code);
  }
  if (mode.empty() || mode.front() != "wal") {
    Log::Warning("Preference store " + std::string(sqlite3_db_filename(db, "main")) +
                 " cannot use write-ahead journaling; using journal mode " +
                 (mode.empty() ? std::string("unknown") : mode.front()));
  }
  for (const char* sql :
       {"PRAGMA synchronous = NORMAL", kCreateTable, "BEGIN IMMEDIATE", "COMMIT"}) {
    if (int code = Execute(db, sql); code != SQLITE_OK) return Failure(db, code);
  }
  return {};
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
  std::filesystem::path result = file;
  result += suffix;
  return result;
}

/// Renames `file` and its journal files to the first free "<file>.damaged-<N>"; deletes
/// nothing. Returns the new name, or sets `error`.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file,
                                              std::error_code& error) {
  const char* journals[] = {"-wal", "-shm", "-journal"};
  std::filesystem::path aside;
  for (int number = 1;; ++number) {
    aside = WithSuffix(file, ".damaged-" + std::to_string(number));
    bool taken = std::filesystem::exists(aside, error);
    for (const char* journal : journals) {
      taken = taken || std::filesystem::exists(WithSuffix(aside, journal), error);
    }
    if (error) return std::nullopt;
    if (!taken) break;
  }
  std::filesystem::rename(file, aside, error);
  if (error) return std::nullopt;
  // A stale journal left beside the new file would be replayed into it.
  for (const char* journal : journals) {
    std::filesystem::path source = WithSuffix(file, journal);
    if (std::filesystem::exists(source, error)) {
      std::filesystem::rename(source, WithSuffix(aside, journal), error);
    }
    if (error) return std::nullopt;
  }
  return aside;
}

PreferenceDatabase InMemory(const std::filesystem::path& file, const std::string& fault) {
  Log::Error("Preference store " + file.string() + " cannot be used (" + fault +
             "); preferences are kept in memory for this run only");
  sqlite3* db = nullptr;
  sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Execute(db, kCreateTable);
  return {db, false};
}

/// `file` as an SQLite URI: the characters a URI gives a meaning to are escaped.
std::string FileUri(const std::filesystem::path& file, const char* query) {
  std::string uri = "file:";
  for (char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
}

/// Opens a sound file that cannot be written for reading only, so that the saved progress
/// is still read; null when it cannot be read either.
std::optional<PreferenceDatabase> ReadOnly(const std::filesystem::path& file,
                                           const std::string& fault) {
  std::error_code error;
  std::vector<std::string> uris = {FileUri(file, "mode=ro")};
  // A write-ahead file opens read-only only beside its shared-memory file, which a read-only
  // folder cannot hold; read as immutable it is exact while no journal waits beside it.
  if (!std::filesystem::exists(WithSuffix(file, "-wal"), error) && !error) {
    uris.push_back(FileUri(file, "immutable=1"));
  }
  for (const std::string& uri : uris) {
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(
        uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (code == SQLITE_OK && Inspect(db).verdict == Verdict::Usable) {
      Log::Warning("Preference store " + file.string() + " cannot be written (" + fault +
                   "); the saved preferences are read, and changes are kept in memory for "
                   "this run only");
      return PreferenceDatabase{db, false, false};
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
  }
  return std::nullopt;
}

}  // namespace

PreferenceDatabase OpenPreferenceDatabase(const std::filesystem::path& file) {
  std::error_code error;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  if (error) return InMemory(file, "cannot create its folder: " + error.message());
  // A planted link would make an outside file the database; the flag below closes the race.
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) {
    return InMemory(file, "it is a symbolic link, which is never followed");
  }

  // A second pass only follows setting a damaged file aside; a fresh file cannot be damaged.
  for (int pass = 0; pass < 2; ++pass) {
    sqlite3* db = nullptr;
    int code =
        sqlite3_open_v2(file.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    // Another process (a second copy of the game) may hold the file for a moment.
    if (code == SQLITE_OK) sqlite3_busy_timeout(db, 1000);
    Inspection inspection = code == SQLITE_OK ? Inspect(db) : Failure(db, code);
    if (inspection.verdict == Verdict::Usable) inspection = Prepare(db);
    if (inspection.verdict == Verdict::Usable) return {db, true};
    // Closing would otherwise fold the journal into the file and delete the journal: a
    // rejected file is kept exactly as found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    if (inspection.verdict == Verdict::Unusable) {
      if (std::filesystem::is_regular_file(file, error)) {
        if (auto readOnly = ReadOnly(file, inspection.fault)) return *readOnly;
      }
      return InMemory(file, inspection.fault);
    }

    std::optional<std::filesystem::path> aside = SetAside(file, error);
    if (!aside) {
      return InMemory(file, inspection.fault + "; cannot move it aside: " + error.message());
    }
    Log::Error("Preference store " + file.string() + " is damaged (" + inspection.fault +
               "); kept as " + aside->string() + " and replaced by an empty store");
  }
  return InMemory(file, "still damaged after being replaced");
}

}  // namespace platform
