#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/CallbackList.h"
#include "platform/core/Object.h"

namespace platform {

namespace reflect {
template <class>
struct Describe;
}  // namespace reflect

class SceneObject;
class Transform;
class Routine;
class RoutineHandle;
class Collider;
struct Contact;

/// Which hooks a component type overrides. The loop keeps one dense list per frame
/// hook and puts a component only in the lists of hooks its type overrides; physics
/// tests trigger overlaps only where a component hears them, and tells only the
/// components that override the trigger or contact hooks.
enum HookBits : std::uint32_t {
  kHookStart = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookFixedUpdate = 1u << 2,
  kHookLateUpdate = 1u << 3,
  kHookTrigger = 1u << 4,
  kHookContact = 1u << 5,
  kFrameHooks = kHookStart | kHookUpdate | kHookFixedUpdate | kHookLateUpdate,
};

/// A behaviour attached to a scene object, which owns it. Hooks are called by the
/// engine on the frame thread, in the frame order of Engine::RunFrame:
/// - OnCreate: once, when the component first lives on an active scene object (at
///   once when added to one; else on the object's first activation). Then OnEnable.
/// - OnEnable / OnDisable: each time it becomes active-and-enabled / stops being so.
/// - Start: once, before the first Update, in the frame after it was first enabled.
/// - Update, FixedUpdate, LateUpdate: while active and enabled (after Start).
/// - OnDestroy: once, at destruction (after OnDisable), if OnCreate ran.
/// - Trigger and contact hooks: after each physics step, for the objects involved.
/// Hooks a type does not override cost nothing per frame.
class Component : public Object {
 public:
  Component();
  ~Component() override;

  SceneObject* sceneObject() const { return _sceneObject; }
  Transform* transform() const;

  bool enabled() const { return _enabled; }
  /// Enables or disables; runs OnEnable/OnDisable when that changes whether it is live.
  void enabled(bool value);
  /// Enabled, on an active-in-hierarchy scene object, and brought to life.
  bool isActiveAndEnabled() const { return _live; }

  template <class T>
  T* GetComponent() const;

  /// Starts a routine owned by this component: it runs at once up to its first wait
  /// and then once per frame after the update hooks, until it ends or this component
  /// is disabled or destroyed. Starting on an inactive component logs a warning and
  /// discards the routine.
  RoutineHandle StartRoutine(Routine routine);
  /// Ends one routine of this component without running it further.
  void StopRoutine(const RoutineHandle& handle);
  /// Ends every routine of this component.
  void StopAllRoutines();

  /// Subscribes `callback` to `list` for as long as this component lives: the entry
  /// is removed when the component is destroyed, so a destroyed component is never
  /// called. Returns the connection for an earlier, explicit removal.
  template <class... Args, class F>
  Connection Subscribe(CallbackList<Args...>& list, F&& callback) {
    Connection connection = list.Add(std::forward<F>(callback));
    if (!_subscriptions) _subscriptions = std::make_unique<std::vector<ScopedConnection>>();
    _subscriptions->emplace_back(connection);
    return connection;
  }

  // Lifecycle hooks; empty by default.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  /// Another collider entered / left a trigger volume this object takes part in.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  /// A contact between this object's collider and another's began / ended.
  virtual void OnContactBegin(const Contact& /*contact*/) {}
  virtual void OnContactEnd(const Contact& /*contact*/) {}

  std::uint32_t hookMask() const { return _hookMask; }

 protected:
  void RequestDestroy(bool immediate) override;

 private:
  template <class>
  friend struct reflect::Describe;
  friend class SceneObject;
  friend class Engine;
  friend class HookList;
  friend class RoutineScheduler;

  SceneObject* _sceneObject = nullptr;
  std::uint32_t _hookMask = 0;
  bool _enabled = true;
  bool _created = false;
  bool _live = false;
  bool _started = false;
  std::int32_t _routineCount = 0;
  std::int32_t _hookSlot[4] = {-1, -1, -1, -1};
  // Made by the first subscription: most components never subscribe, and a large
  // field holds hundreds of thousands of them.
  std::unique_ptr<std::vector<ScopedConnection>> _subscriptions;
};

/// The hook bits of component type T, decided at compile time from which hooks T
/// (or a base between it and Component) overrides.
template <class T>
constexpr std::uint32_t HookMaskOf() {
  static_assert(std::is_base_of_v<Component, T>);
  std::uint32_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) mask |= kHookStart;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    mask |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    mask |= kHookLateUpdate;
  using TriggerHook = void (Component::*)(Collider&);
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook> ||
                !std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>)
    mask |= kHookTrigger;
  using ContactHook = void (Component::*)(const Contact&);
  if constexpr (!std::is_same_v<decltype(&T::OnContactBegin), ContactHook> ||
                !std::is_same_v<decltype(&T::OnContactEnd), ContactHook>)
    mask |= kHookContact;
  return mask;
}

}  // namespace platform
