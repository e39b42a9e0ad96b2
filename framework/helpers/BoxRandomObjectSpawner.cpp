/*
 * Fills a box volume with instances of a prefab. The run first checks that it has a volume and a
 * prefab with a collider, then handles one copy at a time: instantiate, ask the shared
 * VolumeFiller for a place, move, attach to the spawner.
 */
#include "framework/helpers/BoxRandomObjectSpawner.h"

#include "framework/helpers/VolumeFiller.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"

PLATFORM_REGISTER_TYPE(Helpers::BoxRandomObjectSpawner, "Helpers::BoxRandomObjectSpawner") {
  using Helpers::BoxRandomObjectSpawner;
  type.Base<platform::Component>()
      .Field("prefab", &BoxRandomObjectSpawner::prefab)
      .Field("numberOfObjects", &BoxRandomObjectSpawner::numberOfObjects)
      .Field("numberOfTrials", &BoxRandomObjectSpawner::numberOfTrials);
}

namespace Helpers {

int BoxRandomObjectSpawner::SpawnPrefabsRuntime() {
  const platform::BoxCollider* volume = GetComponent<platform::BoxCollider>();
  const platform::SceneObject* original = prefab.Get();
  const platform::Collider* shape =
      original ? original->GetComponentInChildren<platform::Collider>(true) : nullptr;
  // Checked before the loop, which dereferences both the volume and the prefab.
  if (!volume || !shape) {
    platform::Log::Error("BoxRandomObjectSpawner on " + sceneObject()->name() +
                         " needs a BoxCollider and a prefab with a collider");
    return 0;
  }
  VolumeFiller filler(volume->bounds(), numberOfTrials);
  int placed = 0;
  for (int i = 0; i < numberOfObjects; ++i) {
    platform::SceneObject* copy = platform::SceneObject::Instantiate(*original);
    const platform::Collider* collider = copy->GetComponentInChildren<platform::Collider>(true);
    platform::Vec3 position;
    if (collider && filler.FindPositionToBounds(collider->bounds(), position)) {
      // The place is for the collider's box, which may sit off the copy's origin: move
      // the copy so that its box lands there.
      const platform::Vec3 offset = collider->bounds().center - copy->transform()->position();
      // For example, a copy at (0, 0, 0) whose box centre is (0, 1, 0) has offset (0, 1, 0); for
      // the place (4, 3, 2) it moves to (4, 2, 2).
      copy->transform()->position(position - offset);
      ++placed;
    }
    // Runs for unplaced copies too, so the spawner can gain more children than the returned count.
    copy->transform()->SetParent(transform(), true);
  }
  return placed;
}

}  // namespace Helpers
