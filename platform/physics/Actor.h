#pragma once
// The physics world's record of one collision object: a rigid body with its compound
// shape, a static collider, or a trigger volume. Internal to platform/physics and to
// solvers built on it (the rope reads poses and shapes through it).
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/math/Types.h"

namespace platform {
class Collider;
class RigidBody;
class Transform;
}  // namespace platform

namespace platform::physics {

enum class ActorKind { Body, Static, Trigger };

struct Actor {
  ActorKind kind = ActorKind::Static;
  /// Body: the body. Trigger: the body it rides on, if any. Static: nullptr.
  RigidBody* body = nullptr;
  /// The transform whose world pose is the actor's pose.
  Transform* transform = nullptr;
  /// The colliders in compound order (a trigger actor holds its one trigger).
  std::vector<Collider*> colliders;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<std::unique_ptr<btCollisionShape>> childShapes;
  std::unique_ptr<btCollisionShape> emptyShape;
  std::unique_ptr<btCollisionObject> object;
  std::uint64_t poseVersion = 0;
  /// Position in the world's actor list.
  std::size_t slot = 0;
  bool shapeDirty = true;
  bool inWorld = false;
  bool moving = false;
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  /// Velocities when the step began (contacts report the approach, not the rebound).
  btVector3 stepVelocity{0.0f, 0.0f, 0.0f};
  btVector3 stepAngularVelocity{0.0f, 0.0f, 0.0f};
  Vec3 movePosition{0.0f};
  Quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};

  btRigidBody* rigid() const { return btRigidBody::upcast(object.get()); }
};

}  // namespace platform::physics
