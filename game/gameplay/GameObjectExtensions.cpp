/*
 * Reuses the first component whose type is, or derives from, the requested one, and adds one only
 * when none matches.
 */
#include "game/gameplay/GameObjectExtensions.h"

namespace RuntimePresets {

platform::Component* GameObjectExtensions::GetOrCreateComponent(
    platform::SceneObject& target, const platform::reflect::TypeInfo& type) {
  for (const auto& component : target.components()) {
    if (component->Type().IsA(type)) return component.get();
  }
  return target.AddComponent(type);
}

}  // namespace RuntimePresets
