#pragma once
// The physics world's record of one collision object: a rigid body with its compound
// shape, a static collider, or a trigger volume. Internal to platform/physics and to
// solvers built on it (the rope reads poses and shapes through it).
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Object.h"
#include "platform/math/Types.h"

struct btDbvtNode;

namespace platform {
class Collider;
class ConfigurableJoint;
class RigidBody;
class Transform;
}  // namespace platform

namespace platform::physics {

enum class ActorKind { Body, Static, Trigger };

/// Two colliders touching or overlapping. `a` is the one registered first, and pairs
/// sort by registration, so notifications come in an order no address or recycled
/// object slot can change.
struct ColliderPair {
  ObjectId a;
  ObjectId b;
  std::uint64_t orderA = 0;
  std::uint64_t orderB = 0;
  bool trigger = false;
  // Valid only while the step that found the pair is collected.
  const btPersistentManifold* manifold = nullptr;
  bool aIsBody0 = true;
};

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
  /// Position in the world's actor list.
  std::size_t slot = 0;
  bool shapeDirty = true;
  /// In the simulation. A dormant body is not: it sleeps outside it, its bounds in the
  /// world's dormant tree, until something touches those bounds or code wakes it.
  bool inWorld = false;
  bool dormant = false;
  /// Set only while the world decides which sleepers leave the simulation.
  bool retiring = false;
  btDbvtNode* dormantLeaf = nullptr;
  /// Joints whose simulated constraint holds this actor (built by the world).
  std::vector<ConfigurableJoint*> joints;
  /// Contacts that stood when the body went dormant; they resume when it comes back.
  std::vector<ColliderPair> heldPairs;
  bool moving = false;
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  /// Velocities when the step began (contacts report the approach, not the rebound).
  btVector3 stepVelocity{0.0f, 0.0f, 0.0f};
  btVector3 stepAngularVelocity{0.0f, 0.0f, 0.0f};
  Vec3 movePosition{0.0f};
  Quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};

  /// The simulated body; nullptr until the world first builds the shape (a body added
  /// and removed between two steps never gets one).
  btRigidBody* rigid() const { return object ? btRigidBody::upcast(object.get()) : nullptr; }
};

}  // namespace platform::physics
