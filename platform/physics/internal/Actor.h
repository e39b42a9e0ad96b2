#pragma once
// The physics world's record of one collision object: a rigid body with its compound
// shape, a static collider, or a trigger volume. Internal to platform/physics.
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
  // Where the step found it among the manifolds.
  std::uint32_t found = 0;
};

/// A body's compound shape, whose bounds tree can be let go while the body is dormant
/// (nothing collides with it then) and made again, from the children, when it returns.
struct CompoundShape final : btCompoundShape {
  using btCompoundShape::btCompoundShape;

  void DropTree() {
    if (!m_dynamicAabbTree) return;
    m_dynamicAabbTree->~btDbvt();
    btAlignedFree(m_dynamicAabbTree);
    m_dynamicAabbTree = nullptr;
    for (int i = 0; i < m_children.size(); ++i) m_children[i].m_node = nullptr;
  }
};

struct Actor {
  ActorKind kind = ActorKind::Static;
  /// Body: the body. Trigger: the body it rides on, if any. Static: nullptr.
  RigidBody* body = nullptr;
  /// The transform whose world pose is the actor's pose.
  Transform* transform = nullptr;
  /// The colliders in compound order (a trigger actor holds its one trigger).
  std::vector<Collider*> colliders;
  std::unique_ptr<CompoundShape> compound;
  std::vector<std::unique_ptr<btCollisionShape>> childShapes;
  std::unique_ptr<btCollisionShape> emptyShape;
  std::unique_ptr<btCollisionObject> object;
  /// Position in the world's actor list.
  std::size_t slot = 0;
  bool shapeDirty = true;
  /// Reshaped in place since the last step (its contact points are stale).
  bool reshaped = false;
  /// In the simulation. A dormant body is not: it sleeps outside it, its bounds in the
  /// world's dormant tree, until something touches those bounds or code wakes it.
  bool inWorld = false;
  bool dormant = false;
  /// Set only while the world decides which sleepers leave the simulation.
  bool retiring = false;
  /// Out of the simulation for good: its body is being destroyed.
  bool leaving = false;
  btDbvtNode* dormantLeaf = nullptr;
  /// Body: the trigger actors riding on it. Trigger: the body actor it rides on, if any.
  std::vector<Actor*> riders;
  Actor* host = nullptr;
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

  /// The simulated body, or nullptr (also before the object is first built: a body
  /// disabled in the frame it was added has none yet).
  btRigidBody* rigid() const { return object ? btRigidBody::upcast(object.get()) : nullptr; }
};

}  // namespace platform::physics
