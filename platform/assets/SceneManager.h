#pragma once
#include <memory>
#include <string_view>

#include "platform/assets/AsyncOperation.h"
#include "platform/assets/SceneLoadQueue.h"

namespace platform {

class Scene;

/// Scene loading and lookup on the current engine, by build index (the order of the
/// build list in content/build.json) or by file. Loaded scenes are kept by the engine
/// in load order; the kept area is not one of them. Everything runs on the frame
/// thread. A build index outside the list logs an error naming it and loads nothing.
class SceneManager {
 public:
  /// Number of scenes in the build list.
  static int sceneCountInBuildSettings();
  /// Number of loaded scenes.
  static int sceneCount();
  static Scene* GetActiveScene();
  /// Makes a loaded scene the active one (where new root scene objects go). Refuses,
  /// with an error, the kept area and scenes that are not loaded.
  static bool SetActiveScene(Scene& scene);
  /// The loaded scene at `index` in load order; nullptr (error logged) out of range.
  static Scene* GetSceneAt(int index);
  /// The first loaded scene with this build index; nullptr when none is loaded.
  static Scene* GetSceneByBuildIndex(int buildIndex);

  /// Loads the scene at `buildIndex` now: its creation and enable hooks have run on
  /// return (start hooks run next frame). Single mode first closes every loaded scene
  /// (so the caller's own scene object may be gone on return) and makes the new scene
  /// active; the first Single load thus replaces the engine's initial empty scene. A
  /// broken file logs one error and changes nothing. Returns the scene or nullptr.
  static Scene* LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  /// The same for a scene file named by path (tests, tools): a content path, or an
  /// absolute file. A file of the build list gets its build index, others -1.
  static Scene* LoadScene(std::string_view path, LoadSceneMode mode = LoadSceneMode::Single);
  /// Loads the scene at `buildIndex` at the EndOfFrame phase of the current frame (the
  /// next frame's, when called outside one); creation hooks run then, and the operation
  /// reads done from the next frame's hooks and routines on. Out of range: an error is
  /// logged and the operation returned is already done and failed.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  /// Unloads the loaded scene with this build index at the EndOfFrame phase: its
  /// objects are destroyed then, with their disable and destruction hooks. The only
  /// loaded scene is never unloaded (an error is logged). An index out of range or not
  /// loaded logs an error and gives an operation that is already done and failed.
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene);

 private:
  /// An operation that is done and failed at once (nothing can have subscribed yet).
  static std::shared_ptr<AsyncOperation> Refused();
};

}  // namespace platform
