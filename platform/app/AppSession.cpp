/*
 * Sets up and tears down one app run. The constructor chooses the process-wide folders and opens
 * the preference store, then makes the engine, installs the backend, configures the remote
 * settings and loads the first scene. RunFrame() feeds the backend's delta to the engine until a
 * quit is requested. The destructor calls the quit hooks, then destroys the engine, closes the
 * store and lets go of the data folder, in that order.
 */
#include "platform/app/AppSession.h"

#include <string>

#include "platform/assets/ContentRoot.h"
#include "platform/assets/SceneManager.h"
#include "platform/backend/BackendSystem.h"
#include "platform/core/DataFile.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/RemoteConfigService.h"

namespace platform {

AppSession::AppSession(const AppOptions& options, std::unique_ptr<Backend> backend) {
  // Counts start here: what an earlier session logged is not this run's failure.
  Log::ResetCounts();
  ContentRoot::Set(options.contentDir);
  if (!options.dataDir.empty()) {
    DataFolder::Set(options.dataDir);
  } else if (!options.userDataByDefault) {
    std::string error;
    _temporaryFolder = MakeTemporaryFolder("ropefield-run", error);
    if (_temporaryFolder.empty()) Log::Error("Cannot create a temporary data folder: " + error);
    DataFolder::Set(_temporaryFolder);
  } else {
    DataFolder::Set({});
  }
  _dataFolder = DataFolder::Path();
  // The data folder must be chosen by now, because the store keeps its file there.
  Prefs::OpenDefault();

  _engine = std::make_unique<Engine>(EngineSettings{.seed = options.seed});
  BackendSystem::Get().Use(std::move(backend));
  RemoteConfigSettings remote;
  remote.source = options.remoteConfig;
  remote.waitInFrame = options.waitForRemoteConfigInFrame;
  RemoteConfigService::Get().Configure(remote);
  // The first scene loads last, so that the backend and the remote settings are in place before
  // its objects exist.
  _started = LoadFirstScene(options);
}

bool AppSession::LoadFirstScene(const AppOptions& options) {
  // A scene path wins over a build index; the default index -1, like any negative one, becomes 0.
  if (!options.scene.empty()) return SceneManager::LoadScene(options.scene) != nullptr;
  return SceneManager::LoadScene(options.buildIndex >= 0 ? options.buildIndex : 0) != nullptr;
}

AppSession::~AppSession() {
  Quit();
  _engine.reset();
  // The store holds a file in the data folder: close it before the folder goes.
  Prefs::Use(nullptr);
  DataFolder::Reset();
  if (!_temporaryFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(_temporaryFolder, ignored);
  }
}

Backend& AppSession::backend() {
  return _engine->GetSystem<BackendSystem>().backend();
}

bool AppSession::RunFrame() {
  Backend& device = backend();
  if (device.QuitRequested()) return false;
  _engine->RunFrame(device.NextFrameDelta());
  return true;
}

void AppSession::Quit() {
  if (_quit || !_engine) return;
  // Set before the engine's hooks run, so a hook that calls Quit() again returns at once.
  _quit = true;
  _engine->Quit();
}

// A null result has two meanings, told apart by `ok`: true when no script was asked for, false
// when the file failed to load.
std::unique_ptr<ScriptedInput> LoadInputScript(const std::string& path, bool& ok) {
  ok = true;
  if (path.empty()) return nullptr;
  std::string error;
  auto script = ScriptedInput::LoadFile(path, error);
  if (!script) {
    Log::Error(error);
    ok = false;
    return nullptr;
  }
  return std::make_unique<ScriptedInput>(std::move(*script));
}

int AppSession::ExitCode() const {
  return _started && Log::Count(LogLevel::Error) == 0 ? 0 : 1;
}

}  // namespace platform
