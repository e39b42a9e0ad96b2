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
      // The copy's origin goes to the centre of its collider's box.
      copy->transform()->position(position);
      ++placed;
    }
    copy->transform()->SetParent(transform(), true);
  }
  return placed;
}

}  // namespace Helpers
