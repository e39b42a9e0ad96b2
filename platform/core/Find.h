#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace platform {

/// The first component of type T in the loaded scenes (and the kept area), scenes in
/// load order, objects depth first. Only live components unless `includeInactive`.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  Engine::Current().ForEachSceneObject([&](SceneObject& object) {
    if (found || (!includeInactive && !object.activeInHierarchy())) return;
    for (const auto& component : object.components()) {
      auto* match = dynamic_cast<T*>(component.get());
      if (match && (includeInactive || component->isActiveAndEnabled())) {
        found = match;
        return;
      }
    }
  });
  return found;
}

/// Every component of type T in the loaded scenes, in the order FindObjectOfType uses.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> found;
  Engine::Current().ForEachSceneObject([&](SceneObject& object) {
    if (!includeInactive && !object.activeInHierarchy()) return;
    for (const auto& component : object.components()) {
      auto* match = dynamic_cast<T*>(component.get());
      if (match && (includeInactive || component->isActiveAndEnabled())) found.push_back(match);
    }
  });
  return found;
}

}  // namespace platform
