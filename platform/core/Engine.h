#pragma once
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/HookList.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/math/Random.h"

namespace platform {

class Component;
class SceneObject;

struct EngineSettings {
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  std::uint32_t seed = 0;
};

/// The engine of one run: object ownership, the frame loop, time, routines, scenes,
/// module systems and the shared random stream. Exactly one is current: the latest
/// constructed of those still alive. Tests construct their own. Everything runs on the
/// frame thread.
///
/// Each engine owns its clock, routines, scenes, systems and random stream. Some state
/// stays process-wide and so serves one engine at a time (the current one): the object
/// table behind Ref, Engine::Current() itself, the framework's single-instance
/// registrations and its registry of live ranks. Engines may coexist (a test beside a
/// benchmark fixture), but only the current one may be run.
class Engine {
 public:
  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The current engine; calling it with none is a programming error (aborts).
  static Engine& Current();
  /// The current engine, or nullptr when none is alive.
  static Engine* TryCurrent();

  /// Runs one frame of `unscaledDelta` seconds (see the order in Engine.cpp).
  void RunFrame(float unscaledDelta);
  /// Runs `count` frames of `delta` seconds each.
  void RunFrames(int count, float delta);
  /// Calls OnApplicationQuit on every live component (once per run).
  void Quit();

  /// This engine's clock (read through Time by components).
  TimeState& time() { return _time; }
  const TimeState& time() const { return _time; }
  /// The resumable routines of this engine's components (started through Component).
  RoutineScheduler& routines() { return _routines; }
  /// This engine's random stream: Random's static draws use it while it is current.
  Random& random() { return _random; }

  /// The module system of type T, created with T(Engine&) on first use. It runs in
  /// each phase at the place T::kRank gives it (see SystemRank).
  template <class T>
  T& GetSystem() {
    if (T* found = FindSystem<T>()) return *found;
    auto system = std::make_unique<T>(*this);
    T& ref = *system;
    AddSystem(typeid(T), RankOf<T>(), PhasesOf<T>(), std::move(system));
    return ref;
  }
  /// The module system of type T if it was made; never creates one.
  template <class T>
  T* FindSystem() {
    const std::type_info& wanted = typeid(T);
    // Asked many times a frame. The type's own record is nearly always the one stored,
    // so addresses are compared first; names only when none matched.
    for (auto& entry : _systems) {
      if (entry.info == &wanted) return static_cast<T*>(entry.system.get());
    }
    for (auto& entry : _systems) {
      if (*entry.info == wanted) return static_cast<T*>(entry.system.get());
    }
    return nullptr;
  }

  // Scenes. Loading files is the scene manager's job (platform/assets); the engine
  // keeps the loaded scenes and their objects.
  /// A new, empty, loaded scene appended to the loaded list.
  Scene& CreateScene(std::string name, std::string path, int buildIndex);
  /// Destroys every object of `scene` (at once) and removes it from the loaded list.
  void CloseScene(Scene& scene);
  /// The loaded scenes in load order (the kept area is not among them).
  const std::vector<std::unique_ptr<Scene>>& loadedScenes() const { return _scenes; }
  /// The scene new objects are created in; nullptr after it was closed.
  Scene* activeScene() const { return _activeScene; }
  /// Makes `scene` (one of the loaded scenes) the active scene.
  void activeScene(Scene* scene) { _activeScene = scene; }
  /// The active scene; when every scene has been closed, a new empty "Untitled" one.
  Scene& ActiveSceneOrNew();
  /// The kept area: objects moved here survive scene loads.
  Scene& keptScene() { return *_keptScene; }
  /// Moves a root object (detaching it first) into the kept area.
  void KeepAcrossLoads(SceneObject& object);

  /// Every scene object of the loaded scenes, scenes in load order, depth first.
  template <class F>
  void ForEachSceneObject(F&& visit) const;

 private:
  // Object ownership and lifecycle plumbing, reached through Object, Component and
  // SceneObject.
  friend class Object;
  friend class Component;
  friend class SceneObject;
  SceneObject& AdoptSceneObject(std::unique_ptr<SceneObject> object);
  void EnqueueDestroy(Object* object);
  void EnqueueDestroy(Object* object, double atTime);
  void DestroyNow(Object* object);
  void ComponentBecameLive(Component& component);
  void ComponentStoppedLive(Component& component);

  template <class T>
  static constexpr SystemRank RankOf() {
    if constexpr (requires { T::kRank; }) {
      return T::kRank;
    } else {
      return SystemRank::Unranked;
    }
  }
  template <class T>
  static constexpr PhaseSet PhasesOf() {
    if constexpr (requires { T::kPhases; }) {
      return T::kPhases;
    } else {
      return kEveryPhase;
    }
  }
  void AddSystem(const std::type_info& type, SystemRank rank, PhaseSet phases,
                 std::unique_ptr<EngineSystem> system);
  void RunFixedSteps();
  void RunPhase(FramePhase phase);
  void RunPendingStarts();
  void RunPendingDestructions();
  void DestroySceneObjectTree(SceneObject& object);
  void DestroyComponent(Component& component);
  void CloseObjectHoles(const std::vector<std::size_t>& holes);

  struct SystemEntry {
    const std::type_info* info;
    SystemRank rank;
    PhaseSet phases;
    std::unique_ptr<EngineSystem> system;
  };
  struct DelayedDestroy {
    ObjectId id;
    double atTime;
  };

  TimeState _time;
  RoutineScheduler _routines;
  Random _random;
  HookList _startList{HookList::kStartSlot};
  HookList _updateList{HookList::kUpdateSlot};
  HookList _fixedList{HookList::kFixedSlot};
  HookList _lateList{HookList::kLateSlot};
  std::vector<SystemEntry> _systems;  // by rank; equal ranks in order of first use
  std::vector<std::unique_ptr<SceneObject>> _objects;
  std::vector<std::unique_ptr<Scene>> _scenes;
  std::unique_ptr<Scene> _keptScene;
  Scene* _activeScene = nullptr;
  int _nextSceneHandle = 1;
  std::vector<ObjectId> _pendingDestroy;
  std::vector<DelayedDestroy> _delayedDestroy;
  bool _quit = false;
};

}  // namespace platform

#include "platform/core/SceneObject.h"

namespace platform {

template <class F>
void Engine::ForEachSceneObject(F&& visit) const {
  struct Walker {
    F& visit;
    void Walk(SceneObject& object) {
      visit(object);
      for (Transform* child : object.transform()->children()) Walk(*child->sceneObject());
    }
  };
  Walker walker{visit};
  auto walkScene = [&](const Scene& scene) {
    // Copy: a visitor may create or destroy roots.
    const std::vector<SceneObject*> roots = scene.rootObjects();
    for (SceneObject* root : roots) walker.Walk(*root);
  };
  for (const auto& scene : _scenes) walkScene(*scene);
  walkScene(*_keptScene);
}

}  // namespace platform
