#pragma once
#include <filesystem>

struct sqlite3;

namespace platform {

/// An open preference database: whether changes reach a file (false: in memory only), and
/// whether it may be written at all (false: a saved file opened read-only, to be read once).
struct PreferenceDatabase {
  sqlite3* connection = nullptr;
  bool persistent = false;
  bool writable = true;
};

/// Opens the database at `file` in write-ahead mode; SqlitePreferenceStore owns and closes
/// the connection. A damaged file (not a database, failing the quick check, another schema)
/// is logged, renamed with its journals to "<file>.damaged-<N>" and replaced by an empty
/// one; a link is never followed (refused and logged); a sound file that cannot be written
/// (a read-only folder) is logged and opened read-only; a file that cannot be used at all
/// is logged and replaced by a database in memory. Table "preferences": key, type ("int", "float",
/// "string"), value (a float as the integer of its bit pattern).
PreferenceDatabase OpenPreferenceDatabase(const std::filesystem::path& file);

}  // namespace platform
