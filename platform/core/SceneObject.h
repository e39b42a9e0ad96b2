#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeCast.h"

namespace platform {

namespace reflect {
template <class>
struct Describe;
}  // namespace reflect

class Scene;

namespace reflect {
struct TypeInfo;
}

/// A named node of a scene: a tag, a layer (0..31), an own active flag, one Transform
/// and the components it owns, in order of addition (the Transform first). Owned by
/// the engine; create with Create() or Instantiate(), end with Object::Destroy().
class SceneObject final : public Object {
 public:
  /// A new, active scene object at the root of the active scene, brought to life at once.
  static SceneObject* Create(std::string name = "SceneObject");

  ~SceneObject() override;
  const reflect::TypeInfo& Type() const override;

  Transform* transform() const { return _transform; }
  Scene* scene() const { return _scene; }

  const std::string& tag() const { return _tag; }
  void tag(std::string value) { _tag = std::move(value); }
  bool CompareTag(std::string_view value) const { return _tag == value; }
  int layer() const { return _layer; }
  /// Sets the layer; values outside 0..31 are refused with an error.
  void layer(int value);

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  /// Changes the own active flag; enable/disable hooks run at once for every component
  /// of the subtree whose active-in-hierarchy state changes.
  void SetActive(bool value);

  /// Adds a component of type T (runs its OnCreate and OnEnable at once on a live,
  /// active object). Returns the component, owned by this object.
  template <class T>
  T* AddComponent() {
    auto component = std::make_unique<T>();
    T* raw = component.get();
    AttachComponent(std::move(component), HookMaskOf<T>());
    return raw;
  }
  /// Adds a component of a registered type by its table (content files, tools).
  Component* AddComponent(const reflect::TypeInfo& type);

  template <class T>
  T* GetComponent() const {
    for (const auto& component : _components) {
      if (auto* match = ComponentCast<T>(component.get())) return match;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& component : _components) {
      if (auto* match = ComponentCast<T>(component.get())) out.push_back(match);
    }
  }
  /// First T on this object or its descendants (depth first, in child order);
  /// inactive objects are searched only with `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  /// First T on this object or its ancestors, nearest first.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  /// Owns a component of this object; the transform lives inside the object itself.
  struct ComponentDelete {
    void operator()(Component* component) const;
  };
  using OwnedComponent = std::unique_ptr<Component, ComponentDelete>;
  /// Where the component list keeps its entries: the first kInlineComponents inside the
  /// scene object (most objects have no more), a longer list on the heap.
  class ComponentStorage {
   public:
    using value_type = OwnedComponent;
    template <class U>
    struct rebind {
      static_assert(std::is_same_v<U, OwnedComponent>, "holds component entries only");
      using other = ComponentStorage;
    };
    explicit ComponentStorage(SceneObject& owner) : _owner(&owner) {}
    OwnedComponent* allocate(std::size_t count);
    void deallocate(OwnedComponent* entries, std::size_t count);
    friend bool operator==(const ComponentStorage&, const ComponentStorage&) = default;

   private:
    SceneObject* _owner;
  };
  using ComponentList = std::vector<OwnedComponent, ComponentStorage>;
  static constexpr std::size_t kInlineComponents = 5;
  const ComponentList& components() const { return _components; }

  /// A deep copy of `original` and its descendants: every reference inside the copied
  /// tree that points into the original tree is remapped to the copy. The copy is
  /// placed under `parent` (or at the root of the active scene) and brought to life.
  static SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
  static SceneObject* Instantiate(const SceneObject& original, const Vec3& position,
                                  const Quat& rotation, Transform* parent = nullptr);
  /// A deep copy like Instantiate's, but unborn and in no scene (loaders and pools
  /// pose and place it, then bring it to life).
  static SceneObject* InstantiateUnborn(const SceneObject& original);

  /// The first active scene object with this name / tag in the loaded scenes.
  static SceneObject* Find(std::string_view name);
  static SceneObject* FindWithTag(std::string_view tag);

  /// Whether this object's hooks may run (false for templates and objects still
  /// being built by a loader).
  bool alive() const { return _alive; }

  /// For loaders: a scene object in no scene whose hooks do not run until
  /// BringToLife(); templates stay in this state. Owned by the engine.
  static SceneObject* CreateUnborn(std::string name);
  /// For loaders: makes an unborn root object a root of `scene`.
  void PlaceInScene(Scene& scene);
  /// For loaders: makes this unborn subtree alive and runs the creation and enable
  /// hooks, parents before children, each object's components in order.
  void BringToLife();

 protected:
  void RequestDestroy(bool immediate) override;

 private:
  template <class>
  friend struct reflect::Describe;
  friend class Engine;
  friend class Transform;
  friend class Component;
  explicit SceneObject(std::string name);

  void AttachComponent(std::unique_ptr<Component> component, std::uint32_t hookMask);
  void ActivateComponent(Component& component);
  void DeactivateComponent(Component& component);
  void SetActiveInHierarchy(bool active);
  void RefreshActiveInHierarchy();
  void MoveToScene(Scene* scene);
  void MarkAlive();
  void RunLifeHooks();

  // One heap block less per scene object: the transform is built in place and ended by
  // its entry in _components, last, as any component would be.
  alignas(Transform) std::byte _transformStorage[sizeof(Transform)];
  Transform* _transform = nullptr;
  Scene* _scene = nullptr;
  alignas(OwnedComponent) std::byte _inlineComponents[kInlineComponents * sizeof(OwnedComponent)];
  ComponentList _components{ComponentStorage(*this)};
  std::string _tag = "Untagged";
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _alive = false;
  bool _inlineComponentsTaken = false;  // beside the flags: it fits in their padding
  std::size_t _engineSlot = 0;
};

template <class T>
T* Component::GetComponent() const {
  return _sceneObject ? _sceneObject->GetComponent<T>() : nullptr;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (Transform* child : _transform->children()) {
    if (T* found = child->sceneObject()->GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return;
  GetComponents(out);
  for (Transform* child : _transform->children()) {
    child->sceneObject()->GetComponentsInChildren(out, includeInactive);
  }
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* node = _transform; node; node = node->parent()) {
    const SceneObject* object = node->sceneObject();
    if (!includeInactive && !object->_activeInHierarchy) continue;
    if (T* found = object->GetComponent<T>()) return found;
  }
  return nullptr;
}

}  // namespace platform
