#pragma once
#include "platform/prefs/PreferenceStore.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// A preference store in an SQLite database file, written through: every Set and Delete
/// (or every Batch of them) is its own committed transaction, journaled ahead so that a
/// crash keeps either the old values or the new ones. Reads come from a copy of the table
/// held in memory, loaded at opening and kept exact by the store's own writes (the file
/// has no other writer while the game runs). A write that fails (a full disk) keeps its
/// value in memory, is reported once, and is written again with the next change and at
/// closing, together with every other value still waiting. Opening never fails: a damaged
/// file is reported, renamed aside and replaced by an empty one; a file that cannot be
/// written is read and the changes of the run are kept in memory (see
/// OpenPreferenceDatabase).
class SqlitePreferenceStore final : public PreferenceStore {
 public:
  /// Opens (or creates) the store at `file`; the folder is created when missing.
  explicit SqlitePreferenceStore(std::filesystem::path file);
  /// Writes what is still waiting, then closes the database.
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
  /// Commits every Set and Delete that `writes` makes in one transaction; nested batches
  /// join the outer one.
  bool Batch(const std::function<void()>& writes) override;

  /// The file the store was asked to use.
  const std::filesystem::path& File() const { return _file; }
  /// Whether values reach the file (false after falling back to memory or read-only).
  bool IsPersistent() const { return _persistent; }
  /// Whether some change has not reached the file yet (a write failed and waits to be
  /// written again).
  bool HasUnsavedChanges() const { return _deleteAllPending || !_pending.empty(); }

 private:
  /// A row the game cannot read as any type (written by hand) still counts as a key.
  struct Unreadable {};
  using Value = std::variant<Unreadable, int, float, std::string>;

  /// Fills the copy in memory from the table.
  void Load();
  /// Records a change of `key` (a value, or none for a deletion) and writes it through
  /// unless a batch is open.
  void Change(std::string_view key, std::optional<Value> value);
  /// Writes every waiting change in one transaction; false (reported once per run of
  /// failures) when the file refused it, and the changes keep waiting.
  bool WritePending();
  /// Runs the waiting changes inside an open transaction; false at the first failure.
  bool StepPending();
  /// The value under `key` when it holds a T, else null.
  template <typename T>
  const T* Find(std::string_view key) const;

  std::filesystem::path _file;
  bool _persistent = false;
  bool _writable = false;
  sqlite3* _db = nullptr;
  // Prepared once and kept for the store's life.
  sqlite3_stmt* _upsert = nullptr;
  sqlite3_stmt* _delete = nullptr;
  sqlite3_stmt* _deleteAll = nullptr;

  std::map<std::string, Value, std::less<>> _values;
  /// Changes not yet in the file, in key order: a value to write, or none to delete.
  std::map<std::string, std::optional<Value>, std::less<>> _pending;
  /// Whether a DeleteAll waits to be written (before the changes in `_pending`).
  bool _deleteAllPending = false;
  int _batchDepth = 0;
  /// Whether a failure was reported and no write has succeeded since.
  bool _failing = false;
};

}  // namespace platform
