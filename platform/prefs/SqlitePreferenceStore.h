#pragma once
#include "platform/prefs/PreferenceStore.h"

#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// A preference store in an SQLite database file, written through: every Set and Delete
/// is its own committed transaction, journaled ahead so that a crash keeps either the
/// old value or the new one. Opening never fails: a damaged file is reported, renamed
/// aside and replaced by an empty one; a file that cannot be written is reported and the
/// store keeps its values in memory for the run (see OpenPreferenceDatabase).
class SqlitePreferenceStore final : public PreferenceStore {
 public:
  /// Opens (or creates) the store at `file`; the folder is created when missing.
  explicit SqlitePreferenceStore(std::filesystem::path file);
  /// Closes the database; every value was already committed.
  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  int GetInt(std::string_view key, int defaultValue) const override;
  void SetInt(std::string_view key, int value) override;
  float GetFloat(std::string_view key, float defaultValue) const override;
  void SetFloat(std::string_view key, float value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue) const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

  /// The file the store was asked to use.
  const std::filesystem::path& File() const { return _file; }
  /// Whether values reach the file (false after falling back to memory).
  bool IsPersistent() const { return _persistent; }

 private:
  /// Logs that `action` (such as: write "key") failed, naming the file and the cause.
  void ReportFailure(const std::string& action) const;
  /// Binds `key` to the select statement and steps it; true when its row holds `type`
  /// (any type when null). The caller resets the statement after reading the row.
  bool Select(std::string_view key, const char* type) const;

  std::filesystem::path _file;
  bool _persistent = false;
  sqlite3* _db = nullptr;
  // Prepared once and kept for the store's life.
  sqlite3_stmt* _select = nullptr;
  sqlite3_stmt* _upsert = nullptr;
  sqlite3_stmt* _delete = nullptr;
  sqlite3_stmt* _deleteAll = nullptr;
};

}  // namespace platform
