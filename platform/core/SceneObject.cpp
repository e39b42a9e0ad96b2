/*
 * Builds scene objects, drives their components through the create, enable and disable hooks, and
 * deep-copies subtrees. Two flags gate the hooks: _alive, set for a whole subtree by BringToLife,
 * and _activeInHierarchy, derived from the object's own flag and its parent's. Both lead to
 * ActivateComponent and DeactivateComponent, whose per-component flags keep a repeated call from
 * running a hook twice. Copying goes in stages: build an unborn tree, copy fields, remap
 * references, place it, then let hooks run. Hooks can re-enter this code, so state is written
 * before they are called.
 */
#include "platform/core/SceneObject.h"

#include <cxxabi.h>

#include <cstdlib>
#include <new>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectOrigins.h"
#include "platform/reflect/Reflect.h"

namespace platform {

PLATFORM_REGISTER_TYPE(SceneObject, "platform::SceneObject") {
  type.Base<Object>().Operation("SetActive", &SceneObject::SetActive);
}

const reflect::TypeInfo& SceneObject::Type() const {
  return reflect::TypeStorage<SceneObject>();
}

SceneObject::SceneObject(std::string objectName) {
  name(std::move(objectName));
  // Reserved in the body on purpose: _inlineComponentsTaken is initialised after _components, so a
  // reservation made any earlier would have its mark wiped.
  _components.reserve(kInlineComponents);
  _transform = new (_transformStorage) Transform();
  // Set before the list entry exists, because ComponentDelete recognises the embedded transform
  // through its owner.
  _transform->_sceneObject = this;
  _components.emplace_back(_transform);
}

SceneObject::~SceneObject() {
  // Components go in reverse order of addition; the transform last.
  while (!_components.empty()) _components.pop_back();
}

// The transform sits in _transformStorage, so only its destructor may run; handing that address to
// delete would corrupt the heap.
void SceneObject::ComponentDelete::operator()(Component* component) const {
  const SceneObject* owner = component->sceneObject();
  if (owner && component == owner->_transform) {
    component->~Component();
  } else {
    delete component;
  }
}

// While the list grows, its old and new blocks exist together, so the taken mark stops the inline
// buffer from being handed out twice. With five entries in place, a sixth needs a larger block,
// which comes from the heap; deallocate then marks the inline buffer free again.
SceneObject::OwnedComponent* SceneObject::ComponentStorage::allocate(std::size_t count) {
  if (count <= kInlineComponents && !_owner->_inlineComponentsTaken) {
    _owner->_inlineComponentsTaken = true;
    return reinterpret_cast<OwnedComponent*>(_owner->_inlineComponents);
  }
  return std::allocator<OwnedComponent>().allocate(count);
}

void SceneObject::ComponentStorage::deallocate(OwnedComponent* entries, std::size_t count) {
  if (entries == reinterpret_cast<OwnedComponent*>(_owner->_inlineComponents)) {
    _owner->_inlineComponentsTaken = false;
  } else {
    std::allocator<OwnedComponent>().deallocate(entries, count);
  }
}

SceneObject* SceneObject::CreateUnborn(std::string objectName) {
  Engine& engine = Engine::Current();
  return &engine.AdoptSceneObject(std::unique_ptr<SceneObject>(new SceneObject(objectName)));
}

SceneObject* SceneObject::Create(std::string objectName) {
  Engine& engine = Engine::Current();
  SceneObject* object = CreateUnborn(std::move(objectName));
  // Placed first, so creation hooks already see the scene.
  object->PlaceInScene(engine.ActiveSceneOrNew());
  object->BringToLife();
  return object;
}

void SceneObject::PlaceInScene(Scene& target) {
  if (_transform->parent()) {
    Log::Error("PlaceInScene: only a root object can be placed in a scene: " + name());
    return;
  }
  // Leaving the old root list first keeps the object from being listed twice; placing it in the
  // same scene again moves it to the end.
  if (_scene) std::erase(_scene->_roots, this);
  target._roots.push_back(this);
  MoveToScene(&target);
}

// Changes only the scene pointers of the subtree; the root lists are the caller's to update.
void SceneObject::MoveToScene(Scene* target) {
  _scene = target;
  for (Transform* child : _transform->children()) child->sceneObject()->MoveToScene(target);
}

// The whole subtree is marked alive before the first hook, so a hook that reaches a descendant
// finds it alive. A fresh root turns active in the refresh, which already runs its hooks, and
// RunLifeHooks then finds them done. A copy placed under an active parent got its active flag
// while unborn, without hooks, so the refresh sees no change and RunLifeHooks does the work.
void SceneObject::BringToLife() {
  if (_alive) return;
  MarkAlive();
  RefreshActiveInHierarchy();
  RunLifeHooks();
}

void SceneObject::MarkAlive() {
  _alive = true;
  for (Transform* child : _transform->children()) child->sceneObject()->MarkAlive();
}

void SceneObject::RunLifeHooks() {
  // An inactive object ends the walk for its subtree; its components get OnCreate when it first
  // becomes active.
  if (!_activeInHierarchy || IsDestroying()) return;
  // By index: hooks may add components to this object.
  for (std::size_t i = 0; i < _components.size(); ++i) ActivateComponent(*_components[i]);
  // Copied, because a hook may add or move children while the loop runs.
  const std::vector<Transform*> children = _transform->children();
  for (Transform* child : children) child->sceneObject()->RunLifeHooks();
}

void SceneObject::layer(int value) {
  if (value < 0 || value > 31) {
    Log::Error("SceneObject.layer must be within 0..31, got " + std::to_string(value) + ": " +
               name());
    return;
  }
  _layer = value;
}

// Under an inactive parent only the own flag changes: true && false is still false, so no hook
// runs until the parent turns active.
void SceneObject::SetActive(bool value) {
  if (_activeSelf == value) return;
  _activeSelf = value;
  RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
  const Transform* parent = _transform->parent();
  const bool active = _activeSelf && (!parent || parent->sceneObject()->_activeInHierarchy);
  if (active != _activeInHierarchy) SetActiveInHierarchy(active);
}

void SceneObject::SetActiveInHierarchy(bool active) {
  // Written before any hook runs, so a nested switch compares against the new state and the loop
  // below can notice it.
  _activeInHierarchy = active;
  if (_alive && !IsDestroying()) {
    for (std::size_t i = 0; i < _components.size(); ++i) {
      if (active) {
        ActivateComponent(*_components[i]);
      } else {
        DeactivateComponent(*_components[i]);
      }
      // A hook may have switched this object again; the latest call wins.
      if (_activeInHierarchy != active) return;
    }
  }
  const std::vector<Transform*> children = _transform->children();
  for (Transform* child : children) {
    SceneObject* object = child->sceneObject();
    // A child switched off by its own flag stays inactive whatever the parent does; one already in
    // the wanted state, perhaps through a hook, is skipped.
    if (object->_activeSelf && object->_activeInHierarchy != active) {
      object->SetActiveInHierarchy(active);
    }
  }
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component, std::uint32_t hookMask) {
  Component& added = *component;
  // Owner and mask are set before hooks can run. On an unborn or inactive object the component
  // just waits in the list.
  added._sceneObject = this;
  added._hookMask = hookMask;
  _components.emplace_back(component.release());
  if (_alive && _activeInHierarchy) ActivateComponent(added);
}

Component* SceneObject::AddComponent(const reflect::TypeInfo& type) {
  // This check is what makes the downcast below valid; callers must expect nullptr.
  if (!type.isComponent || !type.factory) {
    Log::Error("AddComponent: " + type.qualifiedName + " is not a component type that can be made");
    return nullptr;
  }
  std::unique_ptr<Object> made = type.factory();
  auto* component = static_cast<Component*>(made.release());
  AttachComponent(std::unique_ptr<Component>(component), type.hookMask);
  return component;
}

void SceneObject::ActivateComponent(Component& component) {
  if (component.IsDestroying()) return;
  if (!component._created) {
    // Marked before the call, so OnCreate is not repeated if it re-enters this method.
    component._created = true;
    component.OnCreate();
    // OnCreate may have deactivated the object; going on would leave a live component on an
    // inactive object.
    if (!_activeInHierarchy || !_alive) return;
  }
  if (component._enabled && !component._live) {
    // Live before OnEnable, so a switch-off from within that hook finds a component to stop and
    // runs its OnDisable.
    component._live = true;
    Engine::Current().ComponentBecameLive(component);
    component.OnEnable();
  }
}

void SceneObject::DeactivateComponent(Component& component) {
  // Only a live component has been enabled, so OnDisable never runs without a matching enable.
  if (!component._live) return;
  component._live = false;
  Engine& engine = Engine::Current();
  engine.ComponentStoppedLive(component);
  if (component._routineCount > 0) engine.routines().StopAll(component);
  component.OnDisable();
}

void SceneObject::RequestDestroy(bool immediate) {
  Engine& engine = Engine::Current();
  if (immediate) {
    engine.DestroyNow(this);
  } else {
    engine.EnqueueDestroy(this);
  }
}

namespace {

// __cxa_demangle returns a malloc'ed buffer, or null on failure, hence free rather than delete,
// after the text is copied out. On failure the raw type name serves.
std::string DemangledTypeName(const Component& component) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(component).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(component).name();
  std::free(demangled);
  return name;
}

// Builds the unborn copy depth first and records original-to-copy pairs in `table`; component
// fields wait for InstantiateUnborn. AddComponent runs no hooks here, because the copy is not
// alive.
SceneObject* CopyTree(const SceneObject& original, reflect::RemapTable& table,
                      std::vector<std::pair<const Component*, Component*>>& copies) {
  SceneObject* copy = SceneObject::CreateUnborn(original.name());
  copy->tag(original.tag());
  copy->layer(original.layer());
  if (!original.activeSelf()) copy->SetActive(false);
  const Transform& from = *original.transform();
  Transform& to = *copy->transform();
  to.SetLocalPositionAndRotation(from.localPosition(), from.localRotation());
  to.localScale(from.localScale());
  table[&original] = copy;
  table[&from] = &to;
  // Starts at 1: entry 0 is the transform, which the copy's constructor has already made.
  for (std::size_t i = 1; i < original.components().size(); ++i) {
    const Component& component = *original.components()[i];
    if (!component.Type().isComponent) {
      Log::Error("Instantiate: a component type without a reflection table cannot be copied: " +
                 DemangledTypeName(component) + " on " + original.name());
      continue;
    }
    Component* made = copy->AddComponent(component.Type());
    if (!made) continue;
    table[&component] = made;
    copies.emplace_back(&component, made);
  }
  for (Transform* child : from.children()) {
    SceneObject* childCopy = CopyTree(*child->sceneObject(), table, copies);
    // Passing false keeps the local pose just copied; children are appended in turn, so sibling
    // order carries over.
    childCopy->transform()->SetParent(&to, false);
  }
  return copy;
}

/// The copy of `original`, placed under `parent` (or at the root of the active
/// scene) but not yet alive.
SceneObject* InstantiatePlaced(const SceneObject& original, Transform* parent) {
  SceneObject* copy = SceneObject::InstantiateUnborn(original);
  if (parent) {
    copy->transform()->SetParent(parent, false);
  } else {
    copy->PlaceInScene(Engine::Current().ActiveSceneOrNew());
  }
  return copy;
}

// Under an unborn parent the copy stays unborn, and comes to life when BringToLife on an ancestor
// walks its subtree.
void BringToLifeUnder(SceneObject& copy, const Transform* parent) {
  if (!parent || parent->sceneObject()->alive()) copy.BringToLife();
}

}  // namespace

SceneObject* SceneObject::InstantiateUnborn(const SceneObject& original) {
  // Fields are copied before references are remapped: a field may point anywhere in
  // the copied tree.
  reflect::RemapTable table;
  std::vector<std::pair<const Component*, Component*>> copies;
  SceneObject* copy = CopyTree(original, table, copies);
  for (auto& [source, destination] : copies) {
    const reflect::TypeInfo& type = source->Type();
    reflect::CopyFields(type, static_cast<Object*>(destination),
                        static_cast<const Object*>(source));
    reflect::RemapFields(type, static_cast<Object*>(destination), table);
  }
  if (ObjectOrigins::enabled()) {
    // The table holds scene objects, transforms and components, so each copy takes on the origin
    // of its own source.
    for (const auto& [source, made] : table) ObjectOrigins::Inherit(*source, *made);
  }
  return copy;
}

SceneObject* SceneObject::Instantiate(const SceneObject& original, Transform* parent) {
  SceneObject* copy = InstantiatePlaced(original, parent);
  BringToLifeUnder(*copy, parent);
  return copy;
}

SceneObject* SceneObject::Instantiate(const SceneObject& original, const Vec3& position,
                                      const Quat& rotation, Transform* parent) {
  SceneObject* copy = InstantiatePlaced(original, parent);
  // Placed before it comes to life, so creation hooks see the final pose.
  copy->transform()->SetPositionAndRotation(position, rotation);
  BringToLifeUnder(*copy, parent);
  return copy;
}

SceneObject* SceneObject::Find(std::string_view objectName) {
  SceneObject* found = nullptr;
  Engine::Current().ForEachSceneObject([&](SceneObject& object) {
    // The callback cannot end the walk, so the !found test is what keeps the first match.
    if (!found && object.activeInHierarchy() && object.name() == objectName) found = &object;
  });
  return found;
}

SceneObject* SceneObject::FindWithTag(std::string_view tagValue) {
  SceneObject* found = nullptr;
  Engine::Current().ForEachSceneObject([&](SceneObject& object) {
    if (!found && object.activeInHierarchy() && object.tag() == tagValue) found = &object;
  });
  return found;
}

}  // namespace platform
