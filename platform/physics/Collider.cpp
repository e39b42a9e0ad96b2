/*
 * Connects a collider component to the simulation: enabling adds it, disabling removes it, and the
 * setters report changes while it has a world. bounds works from the transform alone, whereas
 * attachedRigidbody and worldGeometry flush the world first and then read the actor.
 */
#include "platform/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/BulletConvert.h"
#include "platform/physics/internal/World.h"

PLATFORM_REGISTER_TYPE(platform::Collider, "platform::Collider") {
  type.Base<platform::Component>()
      .Field("center", &platform::Collider::_center, platform::reflect::kAuthored)
      .Field("isTrigger", &platform::Collider::_isTrigger, platform::reflect::kAuthored)
      .Field("friction", &platform::Collider::_friction, platform::reflect::kAuthored);
}

namespace platform {

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::center(const Vec3& value) {
  _center = value;
  ShapeChanged();
}

void Collider::isTrigger(bool value) {
  if (_isTrigger == value) return;
  _isTrigger = value;
  ShapeChanged();
}

void Collider::friction(float value) {
  _friction = value;
  ShapeChanged();
}

// Does nothing while _world is null, so settings can be changed before the collider is enabled.
void Collider::ShapeChanged() {
  if (_world) _world->simulation().ColliderChanged(*this);
}

void Collider::OnEnable() {
  Engine::Current().GetSystem<PhysicsWorld>().simulation().Add(*this);
}

void Collider::OnDisable() {
  if (_world) _world->simulation().Remove(*this);
}

RigidBody* Collider::attachedRigidbody() const {
  if (!_world) return nullptr;
  // Must come before _actor is read, because the world can reassign that pointer.
  _world->Flush();
  return _actor ? _actor->body : nullptr;
}

Bounds Collider::bounds() const {
  const Transform& own = *transform();
  ColliderGeometry geometry = ShapeGeometry(own.lossyScale());
  const Mat3 axes = glm::mat3_cast(own.rotation());
  // With absolute axes, contributions add up instead of cancelling: a unit cube turned 45 degrees
  // about y reaches 0.5 * 0.707 * 2 = 0.707 along x.
  const Mat3 absolute(glm::abs(axes[0]), glm::abs(axes[1]), glm::abs(axes[2]));
  Vec3 extents{0.0f};
  switch (geometry.kind) {
    case ColliderGeometry::Kind::Box:
      extents = absolute * geometry.halfExtents;
      break;
    case ColliderGeometry::Kind::Sphere:
      extents = Vec3(geometry.radius);
      break;
    case ColliderGeometry::Kind::Capsule:
      // Lying along x with half height 0.5 and radius 0.5, the capsule reaches 1 in x and 0.5 in y
      // and z.
      extents = absolute[geometry.axis] * geometry.halfHeight + Vec3(geometry.radius);
      break;
  }
  Bounds box;
  box.center = own.TransformPoint(_center);
  box.extents = extents;
  return box;
}

ColliderGeometry Collider::worldGeometry() const {
  if (_world) _world->Flush();
  // With an actor, the dimensions use _builtScale instead of the transform's current scale, to
  // agree with the simulated pose below.
  ColliderGeometry geometry = ShapeGeometry(_actor ? _builtScale : transform()->lossyScale());
  // If any piece is absent, such as a child index still at -1, the pose comes from the transform
  // instead.
  if (_actor && _actor->object && _actor->compound && _childIndex >= 0) {
    const btTransform pose =
        _actor->object->getWorldTransform() * _actor->compound->getChildTransform(_childIndex);
    geometry.position = physics::ToVec3(pose.getOrigin());
    geometry.rotation = physics::ToQuat(pose.getRotation());
  } else {
    geometry.position = transform()->TransformPoint(_center);
    geometry.rotation = transform()->rotation();
  }
  return geometry;
}

}  // namespace platform
