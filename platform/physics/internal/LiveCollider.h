#pragma once
// Resolving the collider ids that pairs and events keep. Internal to platform/physics.
#include "platform/physics/Collider.h"

namespace platform::physics {

/// The collider `id` was taken from, or nullptr once it is gone. An id resolves to the
/// object it was taken from or to nothing, so no type check is needed.
inline Collider* LiveCollider(ObjectId id) {
  return static_cast<Collider*>(Object::Resolve(id));
}

}  // namespace platform::physics
