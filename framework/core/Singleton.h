#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Find.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace Managers {

/// Base of components of which one live instance is expected and reachable without a
/// reference. The class-wide registration is a weak reference: a destroyed (or
/// destroying) instance counts as absent. Nothing here keeps an instance across scene
/// loads. The registration is process-wide, so it serves one engine at a time (the
/// current one). T must be registered with reflection (its names are used in messages).
template <class T>
class Singleton : public platform::Component {
 public:
  /// The registered instance; when none is alive, searches the loaded scenes for a live
  /// T on an active scene object, registers the first one found and returns it (or
  /// nullptr, silently).
  static T* Instance() {
    if (T* registered = Registered()) return registered;
    for (T* candidate : platform::FindObjectsOfType<T>()) {
      if (candidate->IsDestroying()) continue;
      _instance() = candidate;
      return candidate;
    }
    return nullptr;
  }

  /// The registered instance; when none is alive, logs "There is no instance of <T> in
  /// the scene" and returns nullptr. Does not search.
  static T* Request() {
    if (T* registered = Registered()) return registered;
    platform::Log::Warning("There is no instance of " + T::StaticType().name + " in the scene");
    return nullptr;
  }

  /// The registered instance; when none is alive, creates a root scene object named by
  /// T's namespace-qualified type name, adds a T to it (which registers it) and returns it.
  static T* ForceRequest() {
    if (T* registered = Registered()) return registered;
    platform::SceneObject* holder = platform::SceneObject::Create(T::StaticType().qualifiedName);
    T* made = holder->AddComponent<T>();
    _instance() = made;
    return made;
  }

  /// Registration at creation: a T created while another T is registered and alive
  /// loses this component (at the end of the frame; its scene object and other
  /// components stay). It is disabled at once, so it never starts, updates or
  /// subscribes. Derived types call this first and then do their own work.
  void OnCreate() override {
    T* registered = Registered();
    if (registered && registered != static_cast<T*>(this)) {
      enabled(false);
      platform::Object::Destroy(this);
      return;
    }
    _instance() = static_cast<T*>(this);
  }

 protected:
  /// The class-wide registration of T.
  static platform::Ref<T>& _instance() {
    static platform::Ref<T> instance;
    return instance;
  }

 private:
  static T* Registered() {
    T* registered = _instance().Get();
    return registered && !registered->IsDestroying() ? registered : nullptr;
  }
};

}  // namespace Managers
