#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AsyncOperation.h"
#include "platform/assets/ContentRoot.h"
#include "platform/core/EngineSystem.h"

namespace platform {

class Engine;
class Scene;

/// How a scene load treats the scenes already loaded.
enum class LoadSceneMode {
  Single,    // closes every loaded scene (not the kept area); the new scene becomes active
  Additive,  // adds the scene; the active scene stays
};

/// The scene loading work of one engine, used through SceneManager: loads a scene file
/// at once or at the EndOfFrame phase, and unloads scenes at the EndOfFrame phase.
/// Requests made while the queue is being worked through (from hooks or completion
/// callbacks) wait for the next frame's EndOfFrame.
class SceneLoadQueue final : public EngineSystem {
 public:
  static constexpr SystemRank kRank = SystemRank::SceneLoad;
  static constexpr PhaseSet kPhases = Phases(FramePhase::EndOfFrame);
  explicit SceneLoadQueue(Engine& engine) : _engine(engine) {}

  void OnPhase(FramePhase phase) override;

  /// Builds the scene in `file` unborn; then (Single) closes the loaded scenes, adds the
  /// new scene, places its roots and brings them to life in file order, so creation and
  /// enable hooks have run on return. A broken file logs one error and gives nullptr:
  /// nothing of it was loaded and nothing was closed. The result is also nullptr when
  /// a hook of the new scene unloaded it again.
  Scene* LoadNow(const ContentLocation& file, int buildIndex, LoadSceneMode mode);
  /// Queues a load for the next EndOfFrame phase; `operation` completes then.
  void EnqueueLoad(ContentLocation file, int buildIndex, LoadSceneMode mode,
                   std::shared_ptr<AsyncOperation> operation);
  /// Queues the unload of the scene with `sceneHandle` for the next EndOfFrame phase.
  void EnqueueUnload(int sceneHandle, std::shared_ptr<AsyncOperation> operation);

  /// The loaded scene (not the kept area) with this handle; nullptr once it is closed.
  static Scene* FindLoadedScene(int handle);

 private:
  struct Request {
    bool load = true;
    ContentLocation file;
    int buildIndex = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    int sceneHandle = 0;
    std::shared_ptr<AsyncOperation> operation;
  };

  void CloseLoadedScenes();
  bool UnloadNow(int sceneHandle);

  Engine& _engine;
  std::vector<Request> _requests;
};

}  // namespace platform
