/*
 * Gathers the IObjectInit components of the subtree into a list first, so no Initialize runs until
 * the search has finished.
 */
#include "framework/helpers/ObjectInitializer.h"

#include <vector>

#include "platform/core/SceneObject.h"

PLATFORM_REGISTER_TYPE(Helpers::ObjectInitializer, "Helpers::ObjectInitializer") {
  type.Base<platform::Component>();
}

namespace Helpers {

void ObjectInitializer::Start() {
  std::vector<IObjectInit*> found;
  sceneObject()->GetComponentsInChildren(found, true);
  for (IObjectInit* target : found) target->Initialize();
}

}  // namespace Helpers
