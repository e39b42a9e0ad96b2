#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/Backend.h"
#include "platform/core/Engine.h"
#include "platform/input/ScriptedInput.h"

namespace platform {

/// How an app starts: the settings every app takes from its command line.
struct AppOptions {
  /// The content folder; empty: the default choice (see ContentRoot).
  std::string contentDir;
  /// The data folder (preferences, caches, save files); empty: see userDataByDefault.
  std::string dataDir;
  /// Without a data folder: true uses the user's data folder (the player, so progress
  /// continues), false a new temporary folder removed at the end (the simulator, which
  /// touches nothing of the user's unless told to).
  bool userDataByDefault = false;
  /// The remote settings source (an http(s) URL or a JSON file); empty: none.
  std::string remoteConfig;
  /// The frame waits for the fetch, so that a run repeats exactly (headless runs).
  bool waitForRemoteConfigInFrame = false;
  /// The first scene: a content path or file, or a build index (at most one of them;
  /// neither: the boot scene, build index 0).
  std::string scene;
  int buildIndex = -1;
  std::uint32_t seed = 0;
};

/// One run of an app, from start to exit, the same for every app: it chooses the content
/// and data folders, opens the preference store, configures the remote settings, makes
/// the engine, installs the backend and loads the first scene. Ending the session quits
/// the engine, destroys it, closes the store and removes a temporary data folder. One
/// session at a time per process (the folders and the store are process-wide).
class AppSession {
 public:
  /// Starts; `backend` null means the headless default. Errors are logged and leave
  /// started() false.
  AppSession(const AppOptions& options, std::unique_ptr<Backend> backend);
  ~AppSession();
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  /// Whether the first scene loaded.
  bool started() const { return _started; }
  Engine& engine() { return *_engine; }
  Backend& backend();
  /// The data folder in use.
  const std::filesystem::path& dataFolder() const { return _dataFolder; }

  /// Runs one frame with the backend's delta; false (running nothing) once the user
  /// asked to quit.
  bool RunFrame();
  /// Calls the quit hooks (once; the destructor does it otherwise).
  void Quit();

  /// The process exit code: 0 when the session started and nothing was logged at the
  /// error level since it began, 1 otherwise; an error anywhere in a run is a failed run.
  int ExitCode() const;

 private:
  bool LoadFirstScene(const AppOptions& options);

  std::filesystem::path _temporaryFolder;
  std::filesystem::path _dataFolder;
  std::unique_ptr<Engine> _engine;
  bool _started = false;
  bool _quit = false;
};

/// The scripted input of an `--input` file; null for an empty path. A file that cannot
/// be read or parsed logs the error naming it and sets `ok` false.
std::unique_ptr<ScriptedInput> LoadInputScript(const std::string& path, bool& ok);

}  // namespace platform
