#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace platform {

class PhysicsWorld;
namespace physics {
struct Actor;
class JointBuilder;
class World;
}  // namespace physics

/// How AddForce and AddTorque change the motion.
enum class ForceMode {
  Force = 0,           // continuous, mass-dependent: applied over the next step
  Acceleration = 1,    // continuous, mass-independent
  Impulse = 2,         // instantaneous, mass-dependent
  VelocityChange = 3,  // instantaneous, mass-independent
};

/// Axes a body may not move along or turn about (bit set).
enum RigidbodyConstraints : int {
  kFreezeNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

/// Puts its scene object under the physics world's control: each physics step the world
/// moves the object's transform to the simulated pose. The colliders on the object and
/// on its descendants (down to the next body) form its shape; the centre of mass is the
/// object's origin. A kinematic body is moved only by code (MovePosition/MoveRotation or
/// its transform) and pushes dynamic bodies without being pushed. Velocities are world
/// space, angular velocity in radians per second.
class RigidBody final : public Component {
  PLATFORM_OBJECT(RigidBody)
 public:
  RigidBody();
  ~RigidBody() override;

  float mass() const { return _mass; }
  /// Sets the mass (values at or below zero are refused with an error).
  void mass(float value);
  float drag() const { return _drag; }
  void drag(float value);
  float angularDrag() const { return _angularDrag; }
  void angularDrag(float value);
  bool useGravity() const { return _useGravity; }
  void useGravity(bool value);
  bool isKinematic() const { return _isKinematic; }
  void isKinematic(bool value);
  int constraints() const { return _constraints; }
  /// Sets the frozen axes (RigidbodyConstraints bits).
  void constraints(int value);

  Vec3 velocity() const;
  void velocity(const Vec3& value);
  Vec3 angularVelocity() const;
  void angularVelocity(const Vec3& value);
  /// The simulated pose (the transform's until the body is first simulated).
  Vec3 position() const;
  /// Teleports the body and its transform at once.
  void position(const Vec3& value);
  Quat rotation() const;
  void rotation(const Quat& value);

  /// Moves the body to `target` during the next physics step: a kinematic body sweeps
  /// there (pushing what it meets), a dynamic body is placed there keeping its velocity.
  void MovePosition(const Vec3& target);
  /// Turns the body to `target` during the next physics step (as MovePosition).
  void MoveRotation(const Quat& target);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  /// A force at a world point: also turns the body about its centre of mass.
  void AddForceAtPosition(const Vec3& force, const Vec3& position,
                          ForceMode mode = ForceMode::Force);
  /// Velocity of the body's material at a world point.
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  /// Inverse mass (0 for kinematic bodies) and world inverse inertia, for solvers that
  /// push bodies (the rope).
  float inverseMass() const;
  Mat3 inverseInertiaWorld() const;

  void OnEnable() override;
  void OnDisable() override;

  physics::Actor* actor() const { return _actor; }

 private:
  friend class physics::JointBuilder;
  friend class physics::World;
  void Changed();

  float _mass = 1.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  bool _useGravity = true;
  bool _isKinematic = false;
  int _constraints = kFreezeNone;
  // Held until the body joins the world, then the simulation is the source of truth.
  Vec3 _velocity{0.0f};
  Vec3 _angularVelocity{0.0f};
  PhysicsWorld* _world = nullptr;
  physics::Actor* _actor = nullptr;
};

}  // namespace platform
