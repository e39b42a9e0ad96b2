/*
 * Puts a collider into the rope system's registry while its component is enabled, and turns
 * registry indices back into components. The collider is settled before registering, so the system
 * receives the component with its choice made.
 */
#include "platform/rope/RopeCollider.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/rope/RopeSystem.h"

PLATFORM_REGISTER_TYPE(platform::RopeCollider, "platform::RopeCollider") {
  type.Base<platform::Component>().Field("collider", &platform::RopeCollider::_collider,
                                         platform::reflect::kAuthored);
}

namespace platform {

void RopeCollider::OnEnable() {
  // A collider found here is stored, so a later enable keeps it instead of searching again.
  if (!_collider) {
    std::vector<Collider*> colliders;
    sceneObject()->GetComponents(colliders);
    for (Collider* candidate : colliders) {
      if (!candidate->isTrigger()) {
        _collider = candidate;
        break;
      }
    }
  }
  Engine::Current().GetSystem<RopeSystem>().Add(*this);
}

void RopeCollider::OnDisable() {
  if (_system) _system->Remove(*this);
}

RopeCollider* RopeColliders::Get(int index) {
  RopeSystem* system = Engine::Current().FindSystem<RopeSystem>();
  return system ? system->Find(index) : nullptr;
}

}  // namespace platform
