/*
 * Loads and unloads scenes, either on the spot or from a queue worked through at the end of the
 * frame. A scene file is read and built in full before any loaded scene is touched; then old
 * scenes close if asked, the new roots are placed and their hooks run. Since those hooks may close
 * scenes, a scene is carried across them by handle and looked up again. Each queued request ends
 * by finishing its operation and raising the completion event.
 */
#include "platform/assets/SceneLoadQueue.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/JsonFile.h"
#include "platform/assets/SceneBuilder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

Scene* SceneLoadQueue::FindLoadedScene(int handle) {
  for (const auto& scene : Engine::Current().loadedScenes()) {
    if (scene->handle() == handle) return scene.get();
  }
  return nullptr;
}

Scene* SceneLoadQueue::LoadNow(const ContentLocation& file, int buildIndex, LoadSceneMode mode) {
  reflect::Json document;
  std::string error;
  if (!ReadJsonFile(file, document, error)) {
    Log::Error(error);
    return nullptr;
  }
  SceneBuilder builder(_engine.GetSystem<AssetDatabase>());
  if (!builder.Build(file, document)) {
    Log::Error(builder.error());
    return nullptr;
  }
  // Handles, not pointers: the hooks of one root may destroy another.
  const std::vector<Ref<SceneObject>> roots(builder.roots().begin(), builder.roots().end());
  // Closing waits until the build has succeeded, so the early returns above leave the loaded
  // scenes as they were.
  if (mode == LoadSceneMode::Single) CloseLoadedScenes();
  Scene& scene =
      _engine.CreateScene(std::filesystem::path(file.path).stem().string(), file.path, buildIndex);
  // Every root is placed before the first comes to life, so the first hooks already run with the
  // whole set in the scene.
  for (SceneObject* root : builder.roots()) root->PlaceInScene(scene);
  builder.Release();
  // Read before the hooks run: one of them may close the scene, after which the reference must not
  // be used.
  const int handle = scene.handle();
  // An additive load also becomes active when no scene is active.
  if (mode == LoadSceneMode::Single || !_engine.activeScene()) _engine.activeScene(&scene);
  for (const Ref<SceneObject>& root : roots) {
    if (SceneObject* object = root.Get()) object->BringToLife();
  }
  return FindLoadedScene(handle);
}

void SceneLoadQueue::CloseLoadedScenes() {
  std::vector<int> handles;
  for (const auto& scene : _engine.loadedScenes()) handles.push_back(scene->handle());
  // By handle: destruction hooks may load or close scenes themselves.
  for (int handle : handles) {
    if (Scene* scene = FindLoadedScene(handle)) _engine.CloseScene(*scene);
  }
}

void SceneLoadQueue::EnqueueLoad(ContentLocation file, int buildIndex, LoadSceneMode mode,
                                 std::shared_ptr<AsyncOperation> operation) {
  Request request;
  request.file = std::move(file);
  request.buildIndex = buildIndex;
  request.mode = mode;
  request.operation = std::move(operation);
  _requests.push_back(std::move(request));
}

void SceneLoadQueue::EnqueueUnload(int sceneHandle, std::shared_ptr<AsyncOperation> operation) {
  Request request;
  request.load = false;
  request.sceneHandle = sceneHandle;
  request.operation = std::move(operation);
  _requests.push_back(std::move(request));
}

void SceneLoadQueue::OnPhase(FramePhase phase) {
  if (phase != FramePhase::EndOfFrame || _requests.empty()) return;
  std::vector<Request> batch;
  // The swap leaves the member empty, so a request added by a hook neither disturbs this loop nor
  // runs in it.
  batch.swap(_requests);
  for (Request& request : batch) {
    if (request.load) {
      Scene* scene = LoadNow(request.file, request.buildIndex, request.mode);
      // A failed load reports handle 0.
      request.operation->Finish(!scene, scene ? scene->handle() : 0);
    } else {
      request.operation->Finish(!UnloadNow(request.sceneHandle), 0);
    }
    // Raised after Finish, so callbacks see the final result.
    request.operation->completed.Raise();
  }
}

bool SceneLoadQueue::UnloadNow(int sceneHandle) {
  Scene* scene = FindLoadedScene(sceneHandle);
  if (!scene) {
    Log::Error("SceneManager.UnloadSceneAsync: the scene is no longer loaded");
    return false;
  }
  // With no scene left, new scene objects would have nowhere to go.
  if (_engine.loadedScenes().size() == 1) {
    Log::Error("SceneManager.UnloadSceneAsync: " + scene->name() +
               " is the only loaded scene and stays loaded");
    return false;
  }
  _engine.CloseScene(*scene);
  return true;
}

}  // namespace platform
