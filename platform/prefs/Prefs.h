#pragma once
#include "platform/prefs/PreferenceStore.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

/// The preference store the game and framework call, as class-wide operations that
/// forward to the installed store. Until one is installed it is a memory store, so a
/// test sees only what it wrote. Frame thread only.
class Prefs {
 public:
  static int GetInt(std::string_view key, int defaultValue);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float defaultValue);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  /// Runs `writes` as one change of the installed store (see PreferenceStore::Batch).
  static bool Batch(const std::function<void()>& writes);

  /// Installs `store` for every later call; the previous store is released (a file store
  /// closes once no one else holds it). Null installs a new, empty memory store.
  static void Use(std::shared_ptr<PreferenceStore> store);
  /// The installed store.
  static const std::shared_ptr<PreferenceStore>& Store();
  /// Installs the file store "preferences.sqlite" in the data folder; called by the apps
  /// at start-up, before anything reads a preference.
  static void OpenDefault();
};

}  // namespace platform
