#pragma once
#include <filesystem>

struct sqlite3;

namespace platform {

/// An open preference database and whether it lives in a file (false: in memory only).
struct PreferenceDatabase {
  sqlite3* connection = nullptr;
  bool persistent = false;
};

/// Opens the database at `file` in write-ahead mode; SqlitePreferenceStore owns and closes
/// the connection. A damaged file (not a database, failing the quick check, another schema)
/// is logged, renamed with its journals to "<file>.damaged-<N>" and replaced by an empty
/// one; a file that cannot be opened or written is logged and replaced by a database in
/// memory. Table "preferences": key, type ("int", "float", "string"), value (a float as
/// the integer of its bit pattern).
PreferenceDatabase OpenPreferenceDatabase(const std::filesystem::path& file);

}  // namespace platform
