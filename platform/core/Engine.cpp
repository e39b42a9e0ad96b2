#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Random.h"

namespace platform {
namespace {
// Live engines in order of construction; the last is current. A list, not a link to
// the previous engine, so that engines may die in any order.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> engines;
  return engines;
}
Engine* g_current = nullptr;

// The current engine's random stream is the shared one.
void MakeCurrent(Engine* engine) {
  g_current = engine;
  Random::UseSharedStream(engine ? &engine->random() : nullptr);
}
}  // namespace

Engine::Engine(EngineSettings settings) : _random(settings.seed) {
  _time.fixedDeltaTime = settings.fixedDeltaTime;
  _time.maximumDeltaTime = settings.maximumDeltaTime;
  _keptScene = std::make_unique<Scene>();
  _keptScene->_name = "KeptAcrossLoads";
  _keptScene->_loaded = true;
  _keptScene->_handle = _nextSceneHandle++;
  LiveEngines().push_back(this);
  MakeCurrent(this);
  _activeScene = &CreateScene("Untitled", "", -1);
}

Engine::~Engine() {
  // This engine's objects are torn down with this engine current, whichever is.
  MakeCurrent(this);
  // Every object goes before the systems, so components can unregister from them.
  while (!_scenes.empty()) CloseScene(*_scenes.back());
  const std::vector<SceneObject*> kept = _keptScene->rootObjects();
  for (SceneObject* root : kept) DestroyNow(root);
  // What is left is unborn (templates, unfinished loads): no hooks ever ran on it.
  _objects.clear();
  _routines.Clear();
  _systems.clear();
  std::erase(LiveEngines(), this);
  MakeCurrent(LiveEngines().empty() ? nullptr : LiveEngines().back());
}

Engine& Engine::Current() {
  if (!g_current) {
    std::fprintf(stderr, "platform::Engine::Current() called with no engine\n");
    std::abort();
  }
  return *g_current;
}

Engine* Engine::TryCurrent() {
  return g_current;
}

// One frame. The order is the engine's contract with every component and module.
// Within a phase, systems run by SystemRank (EngineSystem.h), never by first use:
//   Input          input, UI buttons, remote settings, social service, object pool
//   PhysicsStep    physics             RopeStep     rope
//   PhysicsEvents  physics             RopeEvents   rope
//   AfterRoutines  object pool (due returns), then tweens
//   EndOfFrame     scene loads         Render       render (particles), backend (draws)
void Engine::RunFrame(float unscaledDelta) {
  // 1. Input: fingers, keys, mouse; touch notifications are raised here.
  RunPhase(FramePhase::Input);

  // 2. Time. The frame's delta is clamped so a stall does not flood the fixed steps.
  const float raw = unscaledDelta > 0 ? unscaledDelta : 0;
  const float delta = std::min(raw, _time.maximumDeltaTime);
  ++_time.frameCount;
  _time.realtime += raw;
  _time.realDeltaTime = raw;
  _time.unscaledDeltaTime = delta;
  _time.unscaledTime += delta;
  _time.deltaTime = delta * _time.timeScale;
  _time.time += _time.deltaTime;
  _time.fixedAccumulator += _time.deltaTime;

  // 3. Start hooks of components that became live since the last frame.
  RunPendingStarts();

  // 4. Fixed steps: hooks, bodies, ropes, then the events collected while solving.
  RunFixedSteps();

  // 5. Update hooks, then routines, then tweens.
  _updateList.ForEach([](Component& component) { component.Update(); });
  _routines.Step(_time);
  RunPhase(FramePhase::AfterRoutines);

  // 6. Late-update hooks.
  _lateList.ForEach([](Component& component) { component.LateUpdate(); });

  // 7. End of frame: scene loads settle, then destructions (last, so that every hook
  //    of this frame saw the objects it was given), then drawing.
  RunPhase(FramePhase::EndOfFrame);
  RunPendingDestructions();
  RunPhase(FramePhase::Render);
}

void Engine::RunFrames(int count, float delta) {
  for (int i = 0; i < count; ++i) RunFrame(delta);
}

void Engine::RunFixedSteps() {
  const double step = _time.fixedDeltaTime;
  // A small tolerance keeps steps from being lost to rounding of the accumulator.
  while (_time.fixedAccumulator + 1e-9 >= step) {
    _time.fixedAccumulator -= step;
    _time.fixedTime += step;
    _time.inFixedStep = true;
    _fixedList.ForEach([](Component& component) { component.FixedUpdate(); });
    RunPhase(FramePhase::PhysicsStep);
    RunPhase(FramePhase::RopeStep);
    RunPhase(FramePhase::PhysicsEvents);
    RunPhase(FramePhase::RopeEvents);
    _time.inFixedStep = false;
  }
}

void Engine::AddSystem(const std::type_info& type, SystemRank rank, PhaseSet phases,
                       std::unique_ptr<EngineSystem> system) {
  const auto after = std::upper_bound(
      _systems.begin(), _systems.end(), rank,
      [](SystemRank value, const SystemEntry& entry) { return value < entry.rank; });
  _systems.insert(after, SystemEntry{&type, rank, phases, std::move(system)});
}

void Engine::RunPhase(FramePhase phase) {
  // By index: a phase may create systems. One created during the pass shifts those
  // after its rank; the pass goes on after the system that just ran, so a new system
  // ranked later joins this pass and one ranked earlier waits for the next.
  const PhaseSet wanted = Phases(phase);
  for (std::size_t i = 0; i < _systems.size(); ++i) {
    if ((_systems[i].phases & wanted) == 0) continue;
    EngineSystem* running = _systems[i].system.get();
    running->OnPhase(phase);
    while (_systems[i].system.get() != running) ++i;
  }
}

void Engine::RunPendingStarts() {
  // Components made live by a Start hook start in this same pass's successor loop.
  while (_startList.size() > 0) {
    std::vector<Component*> starting;
    _startList.ForEach([&](Component& component) { starting.push_back(&component); });
    for (Component* component : starting) _startList.Remove(*component);
    for (Component* component : starting) {
      const ObjectId id = component->id();
      if (!component->_live) continue;
      component->_started = true;
      if (component->_hookMask & kHookStart) component->Start();
      if (Object::Resolve(id) != component || !component->_live) continue;
      if (component->_hookMask & kHookUpdate) _updateList.Add(*component);
      if (component->_hookMask & kHookFixedUpdate) _fixedList.Add(*component);
      if (component->_hookMask & kHookLateUpdate) _lateList.Add(*component);
    }
  }
}

void Engine::ComponentBecameLive(Component& component) {
  const std::uint32_t mask = component._hookMask;
  if (!component._started) {
    if ((mask & kFrameHooks) == 0) {
      component._started = true;
    } else {
      _startList.Add(component);
    }
    return;
  }
  if (mask & kHookUpdate) _updateList.Add(component);
  if (mask & kHookFixedUpdate) _fixedList.Add(component);
  if (mask & kHookLateUpdate) _lateList.Add(component);
}

void Engine::ComponentStoppedLive(Component& component) {
  // Most components take no frame hook: nothing to leave.
  const std::int32_t* slots = component._hookSlot;
  if ((slots[0] & slots[1] & slots[2] & slots[3]) < 0) return;
  _startList.Remove(component);
  _updateList.Remove(component);
  _fixedList.Remove(component);
  _lateList.Remove(component);
}

SceneObject& Engine::AdoptSceneObject(std::unique_ptr<SceneObject> object) {
  object->_engineSlot = _objects.size();
  _objects.push_back(std::move(object));
  return *_objects.back();
}

Scene& Engine::CreateScene(std::string name, std::string path, int buildIndex) {
  auto scene = std::make_unique<Scene>();
  scene->_name = std::move(name);
  scene->_path = std::move(path);
  scene->_buildIndex = buildIndex;
  scene->_loaded = true;
  scene->_handle = _nextSceneHandle++;
  _scenes.push_back(std::move(scene));
  return *_scenes.back();
}

void Engine::CloseScene(Scene& scene) {
  scene._loaded = false;
  // Roots are taken one at a time: destruction hooks may create or destroy others.
  while (!scene._roots.empty()) DestroyNow(scene._roots.back());
  if (_activeScene == &scene) _activeScene = nullptr;
  auto found = std::find_if(_scenes.begin(), _scenes.end(),
                            [&](const auto& owned) { return owned.get() == &scene; });
  if (found != _scenes.end()) _scenes.erase(found);
  if (!_activeScene && !_scenes.empty()) _activeScene = _scenes.front().get();
}

Scene& Engine::ActiveSceneOrNew() {
  if (!_activeScene) _activeScene = &CreateScene("Untitled", "", -1);
  return *_activeScene;
}

void Engine::KeepAcrossLoads(SceneObject& object) {
  if (object.transform()->parent()) object.transform()->SetParent(nullptr, true);
  object.PlaceInScene(*_keptScene);
}

void Engine::EnqueueDestroy(Object* object) {
  if (!object || object->IsDestroying()) return;
  _pendingDestroy.push_back(object->id());
}

void Engine::EnqueueDestroy(Object* object, double atTime) {
  if (!object || object->IsDestroying()) return;
  _delayedDestroy.push_back({object->id(), atTime});
}

void Engine::RunPendingDestructions() {
  if (!_delayedDestroy.empty()) {
    for (auto it = _delayedDestroy.begin(); it != _delayedDestroy.end();) {
      if (it->atTime <= _time.time) {
        _pendingDestroy.push_back(it->id);
        it = _delayedDestroy.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Destruction hooks may request further destructions; they run in this pass too.
  while (!_pendingDestroy.empty()) {
    std::vector<ObjectId> batch;
    batch.swap(_pendingDestroy);
    for (ObjectId id : batch) {
      if (Object* object = Object::Resolve(id)) DestroyNow(object);
    }
  }
}

void Engine::DestroyNow(Object* object) {
  if (!object || object->IsDestroying()) return;
  if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) {
    DestroySceneObjectTree(*sceneObject);
  } else if (auto* component = dynamic_cast<Component*>(object)) {
    DestroyComponent(*component);
  } else {
    object->RequestDestroy(true);
  }
}

void Engine::DestroySceneObjectTree(SceneObject& root) {
  std::vector<SceneObject*> postOrder;
  // Marked first, so hooks that try to destroy members of the tree again are ignored.
  auto mark = [&](auto& self, SceneObject& object) -> void {
    object.MarkDestroying();
    for (Transform* child : object.transform()->children()) self(self, *child->sceneObject());
    postOrder.push_back(&object);
  };
  mark(mark, root);
  // Hooks first, children before parents: disable, then destroy.
  for (SceneObject* object : postOrder) {
    if (!object->_alive) continue;
    for (auto& component : object->_components) object->DeactivateComponent(*component);
    for (auto& component : object->_components) {
      if (component->_created) {
        component->MarkDestroying();
        component->OnDestroy();
      }
      component->_subscriptions.reset();
    }
  }
  root.transform()->DetachFromParent();
  // Freed in post order; their places in the object list are closed afterwards, at once.
  std::vector<std::size_t> holes;
  holes.reserve(postOrder.size());
  for (SceneObject* object : postOrder) {
    for (auto& component : object->_components) ComponentStoppedLive(*component);
    holes.push_back(object->_engineSlot);
    _objects[object->_engineSlot].reset();
  }
  CloseObjectHoles(holes);
}

void Engine::DestroyComponent(Component& component) {
  if (dynamic_cast<Transform*>(&component)) return;
  SceneObject* owner = component.sceneObject();
  const bool wasCreated = component._created;
  if (owner && owner->_alive) owner->DeactivateComponent(component);
  component.MarkDestroying();
  if (wasCreated) component.OnDestroy();
  component._subscriptions.reset();
  ComponentStoppedLive(component);
  if (!owner) return;
  auto& list = owner->_components;
  auto found = std::find_if(list.begin(), list.end(),
                            [&](const auto& owned) { return owned.get() == &component; });
  if (found != list.end()) list.erase(found);
}

void Engine::CloseObjectHoles(const std::vector<std::size_t>& holes) {
  // The order of _objects means nothing. Holes are filled from the back, so only the
  // objects that move are touched: a tree made late (a large field) sits at the back and
  // moves none. Size only shrinks, so a hole past the end was dropped with the tail.
  const auto dropEmptyTail = [this] {
    while (!_objects.empty() && !_objects.back()) _objects.pop_back();
  };
  dropEmptyTail();
  for (std::size_t hole : holes) {
    // A destroy run from a destructor may have filled it already.
    if (hole >= _objects.size() || _objects[hole]) continue;
    _objects[hole] = std::move(_objects.back());
    _objects[hole]->_engineSlot = hole;
    _objects.pop_back();
    dropEmptyTail();
  }
}

void Engine::Quit() {
  if (_quit) return;
  _quit = true;
  std::vector<ObjectId> live;
  ForEachSceneObject([&](SceneObject& object) {
    for (auto& component : object.components()) {
      if (component->isActiveAndEnabled()) live.push_back(component->id());
    }
  });
  for (ObjectId id : live) {
    if (auto* component = static_cast<Component*>(Object::Resolve(id))) {
      component->OnApplicationQuit();
    }
  }
}

}  // namespace platform
