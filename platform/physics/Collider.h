#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/reflect/Reflect.h"

namespace platform {

class RigidBody;
class PhysicsWorld;
class RopeSystem;
namespace physics {
struct Actor;
class ContactTracker;
class DormantSet;
class World;
}  // namespace physics

/// The solid shape of a collider in world space, as the solver last placed it.
struct ColliderGeometry {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  /// Box: half the edge lengths along its local axes.
  Vec3 halfExtents{0.0f};
  /// Sphere and capsule radius.
  float radius = 0.0f;
  /// Capsule: half the distance between the centres of its end spheres, along `axis`.
  float halfHeight = 0.0f;
  /// Capsule: the local axis (0 x, 1 y, 2 z) it extends along.
  int axis = 1;
};

/// Base of the collision shapes. A collider on an object with a rigid body, or on a
/// descendant of one, is part of that body (all of a body's colliders form one compound
/// shape); a collider with no body above it is static. A trigger collider does not push
/// anything: it reports overlaps to OnTriggerEnter/Exit instead. Colliders join the
/// physics world of the current engine while they are active and enabled.
class Collider : public Component {
  PLATFORM_OBJECT(Collider)
 public:
  Collider();
  ~Collider() override;

  /// Centre of the shape in the object's local space.
  const Vec3& center() const { return _center; }
  void center(const Vec3& value);
  bool isTrigger() const { return _isTrigger; }
  void isTrigger(bool value);
  /// Friction against rope particles and bodies (0 none, 1 high).
  float friction() const { return _friction; }
  void friction(float value);

  /// The rigid body this collider is part of, or nullptr when it is static.
  RigidBody* attachedRigidbody() const;
  /// The world-space axis-aligned box around the shape (from the transform at once).
  Bounds bounds() const;
  /// The shape in world space with the solver's pose of it.
  ColliderGeometry worldGeometry() const;

  void OnEnable() override;
  void OnDisable() override;

  // For the physics world.
  /// The kind and dimensions of the shape at the given world scale (pose left unset).
  virtual ColliderGeometry ShapeGeometry(const Vec3& scale) const = 0;
  physics::Actor* actor() const { return _actor; }

 protected:
  /// Called by subclasses when a dimension changes: the shape is rebuilt before the next step.
  void ShapeChanged();

 private:
  friend class physics::ContactTracker;
  friend class physics::DormantSet;
  friend class physics::World;
  friend class RopeSystem;
  Vec3 _center{0.0f};
  bool _isTrigger = false;
  float _friction = 0.6f;
  PhysicsWorld* _world = nullptr;
  physics::Actor* _actor = nullptr;
  int _childIndex = -1;
  // The rope registry's index of the rope collider registered on this one (-1: none).
  int _ropeIndex = -1;
  Transform* _resolvedParent = nullptr;
  // Advances on every registration with the world; pairs sort by it.
  std::uint64_t _registration = 0;
  Vec3 _builtScale{1.0f};
  // Whether a component hears this collider's trigger overlaps, as of step _heardStep.
  std::uint64_t _heardStep = 0;
  bool _heard = false;
};

}  // namespace platform
