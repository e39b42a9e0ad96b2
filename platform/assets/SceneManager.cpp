/*
 * Checks scene requests, logs what is wrong with them and hands the rest to the current engine's
 * load queue. Build indices become files through the build list, while paths are located directly.
 * Synchronous loads return the scene or nullptr; asynchronous calls return an operation, which has
 * already failed if the request is refused here. The checks hold for the moment of the call, so
 * the queue looks a scene up again before it unloads it.
 */
#include "platform/assets/SceneManager.h"

#include <optional>

#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

SceneLoadQueue& Queue() {
  return Engine::Current().GetSystem<SceneLoadQueue>();
}
const BuildSettings& Build() {
  return AssetDatabase::Current().buildSettings();
}

/// The content path of scene `buildIndex`, or nullptr after logging why there is none.
/// A build list that could not be read was reported then; its empty list is not.
const std::string* ScenePathOrLog(int buildIndex, const char* operation) {
  const BuildSettings& build = Build();
  const std::string* path = build.ScenePath(buildIndex);
  if (!path && !build.broken()) {
    Log::Error(std::string("SceneManager.") + operation + ": build index " +
               std::to_string(buildIndex) + " is out of range (the build list has " +
               std::to_string(build.sceneCount()) + " scenes)");
  }
  return path;
}

/// The file of build-list scene `buildIndex`, or nothing after logging why there is none:
/// a listed file that does not exist is named with the entry of the build list.
std::optional<ContentLocation> BuildSceneOrLog(int buildIndex, const char* operation) {
  const std::string* path = ScenePathOrLog(buildIndex, operation);
  if (!path) return std::nullopt;
  // The list's paths are canonical already.
  ContentLocation location;
  std::string ignored;
  ContentRoot::Locate(*path, location, ignored);
  // With an error_code, a file query that fails counts as no file instead of throwing.
  std::error_code status;
  if (!std::filesystem::is_regular_file(location.file, status)) {
    Log::Error(Build().file() + ": /scenes/" + std::to_string(buildIndex) + ": " +
               location.display + ": no such file");
    return std::nullopt;
  }
  return location;
}

// Compares the address found for the handle, so the kept area, which the lookup does not cover,
// gives false. The reference must still point to a live scene, since its handle is read.
bool IsLoaded(const Scene& scene) {
  return SceneLoadQueue::FindLoadedScene(scene.handle()) == &scene;
}

}  // namespace

std::shared_ptr<AsyncOperation> SceneManager::Refused() {
  auto operation = std::make_shared<AsyncOperation>();
  operation->Finish(true, 0);
  return operation;
}

int SceneManager::sceneCountInBuildSettings() {
  return Build().sceneCount();
}

int SceneManager::sceneCount() {
  return static_cast<int>(Engine::Current().loadedScenes().size());
}

Scene* SceneManager::GetActiveScene() {
  return Engine::Current().activeScene();
}

bool SceneManager::SetActiveScene(Scene& scene) {
  if (!IsLoaded(scene)) {
    Log::Error("SceneManager.SetActiveScene: " + scene.name() +
               " is not a loaded scene (the kept area cannot be active)");
    return false;
  }
  Engine::Current().activeScene(&scene);
  return true;
}

Scene* SceneManager::GetSceneAt(int index) {
  const auto& scenes = Engine::Current().loadedScenes();
  if (index < 0 || index >= static_cast<int>(scenes.size())) {
    Log::Error("SceneManager.GetSceneAt: index " + std::to_string(index) + " is out of range (" +
               std::to_string(scenes.size()) + " scenes are loaded)");
    return nullptr;
  }
  return scenes[static_cast<std::size_t>(index)].get();
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
  for (const auto& scene : Engine::Current().loadedScenes()) {
    if (scene->buildIndex() == buildIndex) return scene.get();
  }
  return nullptr;
}

Scene* SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  const std::optional<ContentLocation> location = BuildSceneOrLog(buildIndex, "LoadScene");
  if (!location) return nullptr;
  return Queue().LoadNow(*location, buildIndex, mode);
}

Scene* SceneManager::LoadScene(std::string_view path, LoadSceneMode mode) {
  ContentLocation location;
  std::string error;
  if (!ContentRoot::LocateFile(path, location, error)) {
    Log::Error("SceneManager.LoadScene: " + error);
    return nullptr;
  }
  // The index is looked up with the located path, not the caller's text, which may name an
  // absolute file.
  return Queue().LoadNow(location, Build().BuildIndexOf(location.path), mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  const std::optional<ContentLocation> location = BuildSceneOrLog(buildIndex, "LoadSceneAsync");
  // A listed file that is missing fails here at once; one that exists but does not build fails
  // only when the queue reaches it.
  if (!location) return Refused();
  auto operation = std::make_shared<AsyncOperation>();
  // The queue holds its own share of the operation, so it can finish it even if the caller drops
  // the result.
  Queue().EnqueueLoad(*location, buildIndex, mode, operation);
  return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
  // Checked first so that -1 is refused as out of range instead of matching a scene loaded from an
  // unlisted file.
  if (!ScenePathOrLog(buildIndex, "UnloadSceneAsync")) {
    return Refused();
  }
  // When the same build scene is loaded twice, the copy loaded first is the one to go.
  Scene* scene = GetSceneByBuildIndex(buildIndex);
  if (!scene) {
    Log::Error("SceneManager.UnloadSceneAsync: no loaded scene has build index " +
               std::to_string(buildIndex));
    return Refused();
  }
  return UnloadSceneAsync(*scene);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene& scene) {
  if (!IsLoaded(scene)) {
    Log::Error("SceneManager.UnloadSceneAsync: " + scene.name() +
               " is not a loaded scene (the kept area cannot be unloaded)");
    return Refused();
  }
  auto operation = std::make_shared<AsyncOperation>();
  // Only the handle is queued, as the scene may close before the phase. The last-scene rule is
  // applied then too: with two scenes loaded and both queued, the first closes and the second is
  // refused.
  Queue().EnqueueUnload(scene.handle(), operation);
  return operation;
}

}  // namespace platform
