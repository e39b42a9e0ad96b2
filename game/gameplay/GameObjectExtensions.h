#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/TypeInfo.h"

namespace RuntimePresets {

/// Operations on scene objects that presets and tools use.
class GameObjectExtensions {
 public:
  /// The T on `target`, added first if it has none.
  template <class T>
  static T* GetOrCreateComponent(platform::SceneObject& target) {
    if (T* found = target.GetComponent<T>()) return found;
    return target.AddComponent<T>();
  }
  /// The first component on `target` of `type` (or a type derived from it), added
  /// first if it has none; nullptr, with the error AddComponent logs, when `type` is
  /// not a component type that can be made.
  static platform::Component* GetOrCreateComponent(platform::SceneObject& target,
                                                   const platform::reflect::TypeInfo& type);
};

}  // namespace RuntimePresets
