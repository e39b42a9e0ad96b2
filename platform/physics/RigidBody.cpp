/*
 * Holds a body's authored settings and passes calls on to its Bullet body while it is registered
 * with a physics world. Setters store the value and call Changed to tell the simulation. Motion
 * calls fetch the Bullet body through Awake, readers through Simulated; when there is none,
 * velocities use the stored fields and poses use the transform. Kinematic bodies ignore
 * velocities, forces and Sleep.
 */
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/BulletConvert.h"
#include "platform/physics/internal/World.h"

PLATFORM_REGISTER_TYPE(platform::RigidBody, "platform::RigidBody") {
  using platform::RigidBody;
  // The fields bind the members and not the setters, so a value written through them gets none of
  // the setters' checks or clamping.
  type.Base<platform::Component>()
      .Field("mass", &RigidBody::_mass, platform::reflect::kAuthored)
      .Field("drag", &RigidBody::_drag, platform::reflect::kAuthored)
      .Field("angularDrag", &RigidBody::_angularDrag, platform::reflect::kAuthored)
      .Field("useGravity", &RigidBody::_useGravity, platform::reflect::kAuthored)
      .Field("isKinematic", &RigidBody::_isKinematic, platform::reflect::kAuthored)
      .Field("constraints", &RigidBody::_constraints, platform::reflect::kAuthored)
      .Operation("WakeUp", &RigidBody::WakeUp)
      .Operation("Sleep", &RigidBody::Sleep);
}

namespace platform {

using physics::ToBullet;
using physics::ToQuat;
using physics::ToVec3;

RigidBody::RigidBody() = default;
RigidBody::~RigidBody() = default;

void RigidBody::OnEnable() {
  Engine::Current().GetSystem<PhysicsWorld>().simulation().Add(*this);
}

void RigidBody::OnDisable() {
  if (_world) _world->simulation().Remove(*this);
}

// Without a world there is nothing to tell, and the setter's new value just stays in its field.
void RigidBody::Changed() {
  if (_world) _world->simulation().BodyChanged(*this);
}

void RigidBody::mass(float value) {
  // Written as a negation so that NaN is refused too; a test for value <= 0 would let it through.
  if (!(value > 0.0f)) {
    Log::Error("RigidBody.mass must be above zero: " + sceneObject()->name());
    return;
  }
  _mass = value;
  Changed();
}
void RigidBody::drag(float value) {
  _drag = std::max(value, 0.0f);
  Changed();
}
void RigidBody::angularDrag(float value) {
  _angularDrag = std::max(value, 0.0f);
  Changed();
}
void RigidBody::useGravity(bool value) {
  _useGravity = value;
  Changed();
}
void RigidBody::isKinematic(bool value) {
  if (_isKinematic == value) return;
  _isKinematic = value;
  Changed();
}
void RigidBody::constraints(int value) {
  // Bits outside kFreezeAll are dropped silently.
  _constraints = value & kFreezeAll;
  Changed();
}

Vec3 RigidBody::velocity() const {
  const btRigidBody* rigid = _world ? _world->simulation().Simulated(*this) : nullptr;
  return rigid ? ToVec3(rigid->getLinearVelocity()) : _velocity;
}

void RigidBody::velocity(const Vec3& value) {
  btRigidBody* rigid = _world ? _world->simulation().Awake(*this) : nullptr;
  if (!rigid) {
    _velocity = value;
    return;
  }
  if (rigid->isKinematicObject()) return;
  // Setting a velocity in Bullet skips the linear factor, so it is applied here to keep frozen
  // axes still: with factor (1,0,1), a value of (3,4,5) becomes (3,0,5).
  rigid->setLinearVelocity(ToBullet(value) * rigid->getLinearFactor());
  // A new velocity does not wake a Bullet body by itself.
  rigid->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
  const btRigidBody* rigid = _world ? _world->simulation().Simulated(*this) : nullptr;
  return rigid ? ToVec3(rigid->getAngularVelocity()) : _angularVelocity;
}

void RigidBody::angularVelocity(const Vec3& value) {
  btRigidBody* rigid = _world ? _world->simulation().Awake(*this) : nullptr;
  if (!rigid) {
    _angularVelocity = value;
    return;
  }
  if (rigid->isKinematicObject()) return;
  rigid->setAngularVelocity(ToBullet(value) * rigid->getAngularFactor());
  rigid->activate(true);
}

Vec3 RigidBody::position() const {
  const btRigidBody* rigid = _world ? _world->simulation().Simulated(*this) : nullptr;
  return rigid ? ToVec3(rigid->getWorldTransform().getOrigin()) : transform()->position();
}

void RigidBody::position(const Vec3& value) {
  if (_world) {
    // A teleport takes a whole pose, so the current rotation is read and passed along unchanged.
    _world->simulation().Teleport(*this, value, rotation());
  } else {
    transform()->position(value);
  }
}

Quat RigidBody::rotation() const {
  const btRigidBody* rigid = _world ? _world->simulation().Simulated(*this) : nullptr;
  return rigid ? ToQuat(rigid->getWorldTransform().getRotation()) : transform()->rotation();
}

void RigidBody::rotation(const Quat& value) {
  if (_world) {
    _world->simulation().Teleport(*this, position(), value);
  } else {
    transform()->rotation(value);
  }
}

void RigidBody::MovePosition(const Vec3& target) {
  // Awake must return a body before _actor is used below. The target is only recorded and queued
  // here, so a second call before the queue is handled replaces the first target.
  if (!_world || !_world->simulation().Awake(*this)) return;
  _actor->movePosition = target;
  _actor->hasMovePosition = true;
  _world->simulation().QueueMove(*_actor);
}

void RigidBody::MoveRotation(const Quat& target) {
  if (!_world || !_world->simulation().Awake(*this)) return;
  // Brought to unit length, since other quaternions do not describe a pure rotation.
  _actor->moveRotation = Normalize(target);
  _actor->hasMoveRotation = true;
  _world->simulation().QueueMove(*_actor);
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
  btRigidBody* rigid = _world ? _world->simulation().Awake(*this) : nullptr;
  if (!rigid || rigid->isKinematicObject()) return;
  const btVector3 value = ToBullet(force);
  // Forces add up until the next step and act over its duration, while impulses and velocity
  // changes alter the velocity at once. Bullet divides a force by the mass, so Acceleration
  // multiplies by it first: mass 4 and acceleration 3 give force 12, and 12 / 4 is 3 again.
  switch (mode) {
    case ForceMode::Force:
      rigid->applyCentralForce(value);
      break;
    case ForceMode::Acceleration:
      rigid->applyCentralForce(value * _mass);
      break;
    case ForceMode::Impulse:
      rigid->applyCentralImpulse(value);
      break;
    case ForceMode::VelocityChange:
      rigid->setLinearVelocity(rigid->getLinearVelocity() + value * rigid->getLinearFactor());
      break;
  }
  rigid->activate(true);
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
  btRigidBody* rigid = _world ? _world->simulation().Awake(*this) : nullptr;
  if (!rigid || rigid->isKinematicObject()) return;
  const btVector3 value = ToBullet(torque);
  // The mass-independent modes scale by the inertia, so every shape turns alike.
  const btMatrix3x3 inertia = rigid->getInvInertiaTensorWorld().inverse();
  switch (mode) {
    case ForceMode::Force:
      rigid->applyTorque(value);
      break;
    case ForceMode::Acceleration:
      // Bullet multiplies a torque by the inverse inertia, which cancels this factor and leaves
      // value as the angular acceleration.
      rigid->applyTorque(inertia * value);
      break;
    case ForceMode::Impulse:
      rigid->applyTorqueImpulse(value);
      break;
    case ForceMode::VelocityChange:
      rigid->setAngularVelocity(rigid->getAngularVelocity() + value * rigid->getAngularFactor());
      break;
  }
  rigid->activate(true);
}

void RigidBody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
  btRigidBody* rigid = _world ? _world->simulation().Awake(*this) : nullptr;
  if (!rigid || rigid->isKinematicObject()) return;
  // Bullet wants the point relative to the centre of mass. A force (0,10,0) applied 2 units along
  // x from the centre has arm (2,0,0) and adds a torque of (0,0,20).
  const btVector3 arm = ToBullet(position) - rigid->getCenterOfMassPosition();
  const btVector3 value = ToBullet(force);
  switch (mode) {
    case ForceMode::Force:
      rigid->applyForce(value, arm);
      break;
    case ForceMode::Acceleration:
      rigid->applyForce(value * _mass, arm);
      break;
    case ForceMode::Impulse:
      rigid->applyImpulse(value, arm);
      break;
    case ForceMode::VelocityChange:
      // Mass times velocity change is an impulse, so the centre gains exactly the given velocity;
      // the spin it adds still depends on the body's shape through its inertia.
      rigid->applyImpulse(value * _mass, arm);
      break;
  }
  rigid->activate(true);
}

Vec3 RigidBody::GetPointVelocity(const Vec3& worldPoint) const {
  const btRigidBody* rigid = _world ? _world->simulation().Simulated(*this) : nullptr;
  // Without a Bullet body the stored linear velocity stands for the whole body, and the stored
  // spin is left out.
  if (!rigid) return _velocity;
  return ToVec3(
      rigid->getVelocityInLocalPoint(ToBullet(worldPoint) - rigid->getCenterOfMassPosition()));
}

bool RigidBody::IsSleeping() const {
  // A dormant body is asleep by definition; answering from the actor spares the world's
  // flush, which matters to callers that ask for every body of a large field each frame.
  if (_actor && _actor->dormant) return true;
  const btRigidBody* rigid = _world ? _world->simulation().Simulated(*this) : nullptr;
  return rigid && rigid->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::Sleep() {
  btRigidBody* rigid = _world ? _world->simulation().Simulated(*this) : nullptr;
  if (!rigid || rigid->isKinematicObject()) return;
  // Cleared first, so that the body does not carry on with its old motion when it wakes.
  rigid->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
  rigid->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
  rigid->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
  if (btRigidBody* rigid = _world ? _world->simulation().Awake(*this) : nullptr)
    rigid->activate(true);
}

float RigidBody::inverseMass() const {
  const btRigidBody* rigid = _world ? _world->simulation().Simulated(*this) : nullptr;
  // Zero is how Bullet marks a body that forces cannot move, so a body outside the simulation
  // reads as immovable, and inverseInertiaWorld returns a zero matrix to match.
  return rigid ? rigid->getInvMass() : 0.0f;
}

Mat3 RigidBody::inverseInertiaWorld() const {
  const btRigidBody* rigid = _world ? _world->simulation().Simulated(*this) : nullptr;
  if (!rigid || rigid->getInvMass() == 0.0f) return Mat3(0.0f);
  const btMatrix3x3& m = rigid->getInvInertiaTensorWorld();
  Mat3 out;
  for (int column = 0; column < 3; ++column) {
    // Bullet indexes a matrix by row first and Mat3 by column first, so the indices swap.
    for (int row = 0; row < 3; ++row) out[column][row] = m[row][column];
  }
  return out;
}

}  // namespace platform
