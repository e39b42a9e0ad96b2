#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// Scatters copies of `prefab` inside the box collider on its own scene object, no two
/// overlapping. Authoring operation: SpawnPrefabsRuntime, which the content tool runs
/// as a command on a live scene.
class BoxRandomObjectSpawner final : public platform::Component {
  PLATFORM_OBJECT(BoxRandomObjectSpawner)
 public:
  platform::Ref<platform::SceneObject> prefab;
  int numberOfObjects = 0;
  int numberOfTrials = 100;

  /// Makes `numberOfObjects` copies of `prefab`, each moved to a free place found for
  /// its collider's world bounds (left where the template put it when none is found)
  /// and made a child of the spawner, keeping its world placement. Returns how many
  /// were placed. Without a box collider, a prefab or a collider on it: an error naming
  /// the spawner, and nothing is made.
  int SpawnPrefabsRuntime();
};

}  // namespace Helpers
