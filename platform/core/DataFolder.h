#pragma once
#include <filesystem>

namespace platform {

/// The application's per-user data folder, where preferences, caches and save files live.
/// Chosen once and cached, in this order: the override given to Set(); the environment
/// variable ROPEFIELD_DATA_DIR; $XDG_DATA_HOME/ropefield; $HOME/.local/share/ropefield;
/// "ropefield-data" in the working directory. Thread-safe.
class DataFolder {
 public:
  /// The chosen folder, made absolute. The first call after a new choice creates it; a
  /// failure to create it is logged once as an error naming the folder, and the path is
  /// still returned so callers can report their own failures. The reference stays valid
  /// until the next Set() or Reset().
  static const std::filesystem::path& Path();

  /// Makes `folder` the data folder (the apps pass it from a command-line flag) and
  /// forgets the cached choice. An empty path removes the override.
  static void Set(const std::filesystem::path& folder);

  /// Forgets the override and the cached choice, so the next Path() chooses again from
  /// the environment. Meant for tests.
  static void Reset();
};

}  // namespace platform
