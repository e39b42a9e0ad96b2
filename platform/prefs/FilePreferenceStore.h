#pragma once
#include "platform/prefs/MemoryPreferenceStore.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

/// A preference store in one JSON file, for platforms without SQLite (the browser, where
/// the data folder is a file system the backend copies to lasting storage). Written
/// through: every Set and Delete replaces the whole file at once (WriteDataFile), so an
/// interrupted write keeps the old store or the new one; the values are few and small.
/// A damaged file (not JSON, another layout, a value of an unknown type) is reported,
/// renamed aside to "<file>.damaged-<N>" and replaced by an empty store; a file that
/// cannot be written is reported once and the values stay in memory for the run. Floats
/// are kept as the integer of their bit pattern, so they come back bit for bit.
/// File layout: {"preferences": {"<key>": {"type": "int"|"float"|"string", "value": ...}}}.
class FilePreferenceStore final : public PreferenceStore {
 public:
  /// Opens (or creates) the store at `file`; the folder is created when missing.
  explicit FilePreferenceStore(std::filesystem::path file);

  int GetInt(std::string_view key, int defaultValue) const override;
  void SetInt(std::string_view key, int value) override;
  float GetFloat(std::string_view key, float defaultValue) const override;
  void SetFloat(std::string_view key, float value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue) const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;

  const std::filesystem::path& File() const { return _file; }
  /// Whether the last write reached the file.
  bool IsPersistent() const { return _persistent; }

  /// Largest store file read, in bytes: far above what the game keeps.
  static constexpr std::size_t kMaxFileBytes = 4u << 20;

 private:
  void Load();
  /// Replaces the file with the values in memory.
  void Write();

  std::filesystem::path _file;
  MemoryPreferenceStore _values;
  bool _persistent = true;
  bool _warned = false;
};

}  // namespace platform
