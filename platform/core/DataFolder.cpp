/*
 * Resolves one folder path on demand and keeps it in a single mutex-guarded state shared by the
 * public calls. The first Path() passes the winning candidate through Choose, Absolute and Create;
 * later calls return the cached result. Set() and Reset() change the override and drop that cache,
 * leaving the disk alone until the next Path().
 */
#include "platform/core/DataFolder.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

namespace platform {
namespace {

struct DataFolderState {
  std::mutex mutex;
  std::filesystem::path override;
  std::optional<std::filesystem::path> chosen;
};

// Built on first use, so calls from other files' static initialisers find it constructed.
DataFolderState& State() {
  static DataFolderState state;
  return state;
}

/// The variable's value, or nothing when it is unset or empty (an empty value means unset).
std::optional<std::filesystem::path> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

std::filesystem::path Choose(const std::filesystem::path& override) {
  if (!override.empty()) return override;
  if (auto folder = Environment("ROPEFIELD_DATA_DIR")) return *folder;
  // The base-directory convention ignores a relative XDG_DATA_HOME.
  if (auto base = Environment("XDG_DATA_HOME"); base && base->is_absolute()) {
    return *base / "ropefield";
  }
  if (auto home = Environment("HOME")) return *home / ".local" / "share" / "ropefield";
  return "ropefield-data";
}

// Normalises by text alone: "/srv/a/../b" becomes "/srv/b" whatever is on disk. If absolute()
// fails, the path comes back as given.
std::filesystem::path Absolute(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  return error ? folder : absolute.lexically_normal();
}

// Runs with the state mutex held, which is not recursive, so nothing called from here may use
// DataFolder.
void Create(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    Log::Error("Cannot create the data folder " + folder.string() + ": " + error.message());
  }
}

}  // namespace

const std::filesystem::path& DataFolder::Path() {
  DataFolderState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.chosen) {
    // Made absolute at once so that a later change of working directory cannot move it.
    state.chosen = Absolute(Choose(state.override));
    // The choice is already cached, so a failed creation is not retried until Set() or Reset().
    Create(*state.chosen);
  }
  return *state.chosen;
}

void DataFolder::Set(const std::filesystem::path& folder) {
  DataFolderState& state = State();
  std::lock_guard lock(state.mutex);
  state.override = folder;
  state.chosen.reset();
}

void DataFolder::Reset() {
  DataFolderState& state = State();
  std::lock_guard lock(state.mutex);
  state.override.clear();
  state.chosen.reset();
}

}  // namespace platform
