#pragma once
#include <string>
#include <vector>

#include "platform/core/CallbackList.h"
#include "platform/core/Object.h"
#include "platform/reflect/TypeInfo.h"

namespace platform {

/// One binding of an authored event: an operation of a target object, called by name,
/// with an optional fixed argument (else the event's own argument, if any).
struct EventBinding {
  Ref<Object> target;
  std::string operation;
  reflect::Argument argument;  // monostate: pass the event's argument through
};

namespace detail {
/// Calls one binding; logs an error naming the operation when the target's type
/// has no such operation or the argument does not fit.
void InvokeBinding(const EventBinding& binding, const reflect::Argument& eventArgument);
}  // namespace detail

/// An event authored in a scene file: a list of bindings (each naming a target and an
/// operation of it) plus listeners added by code. Invoke calls the bindings whose
/// targets are alive, in authored order, then the code listeners in order of addition.
template <class... Args>
class AuthoredEvent {
  static_assert(sizeof...(Args) <= 1, "an authored event carries at most one argument");

 public:
  AuthoredEvent() = default;
  AuthoredEvent(const AuthoredEvent&) = delete;
  AuthoredEvent& operator=(const AuthoredEvent&) = delete;

  void Invoke(Args... args) {
    reflect::Argument eventArgument = ToArgument(args...);
    // Copy: an operation may change this event's bindings.
    const std::vector<EventBinding> bindings = _bindings;
    for (const EventBinding& binding : bindings) {
      if (binding.target) detail::InvokeBinding(binding, eventArgument);
    }
    _listeners.Raise(args...);
  }

  /// Code listeners (not saved in files).
  Connection AddListener(typename CallbackList<Args...>::Callback callback) {
    return _listeners.Add(std::move(callback));
  }
  void RemoveAllListeners() { _listeners.Clear(); }
  CallbackList<Args...>& listeners() { return _listeners; }

  std::vector<EventBinding>& bindings() { return _bindings; }
  const std::vector<EventBinding>& bindings() const { return _bindings; }

  /// Invokes this event (passing the payload on) each time `source`'s list is raised.
  /// The entry lives no longer than this event: it is removed when the event (with the
  /// object that owns it) is destroyed, or earlier through the returned connection.
  Connection Follow(const CallbackSubscriber<Args...>& source) {
    Connection connection = source.Add([this](Args... args) { Invoke(args...); });
    _followed.emplace_back(connection);
    return connection;
  }

 private:
  static reflect::Argument ToArgument() { return {}; }
  template <class A>
  static reflect::Argument ToArgument(const A& value) {
    if constexpr (std::is_same_v<A, bool> || std::is_same_v<A, int> || std::is_same_v<A, float> ||
                  std::is_same_v<A, std::string> || std::is_same_v<A, Vec2> ||
                  std::is_same_v<A, Vec3>) {
      return value;
    } else if constexpr (std::is_enum_v<A>) {
      return static_cast<int>(value);
    } else if constexpr (std::is_convertible_v<A, Object*>) {
      return static_cast<Object*>(value);
    } else {
      return {};
    }
  }

  std::vector<EventBinding> _bindings;
  CallbackList<Args...> _listeners;
  std::vector<ScopedConnection> _followed;
};

}  // namespace platform
