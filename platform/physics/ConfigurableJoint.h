#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/reflect/Reflect.h"

namespace platform {

class RigidBody;
class PhysicsWorld;
namespace physics {
class JointBuilder;
struct HeldJoint;
struct JointConstraint;
}  // namespace physics

/// How a joint treats one of its six motions.
enum class JointMotion { Locked = 0, Limited = 1, Free = 2 };

/// A limit of a joint motion: a distance for linear motions, degrees for angular ones.
struct SoftJointLimit {
  PLATFORM_RECORD(SoftJointLimit)
  float limit = 0.0f;
};

/// A spring and damper pulling limited angular motions back to the rest pose.
struct SoftJointLimitSpring {
  PLATFORM_RECORD(SoftJointLimitSpring)
  /// Torque per radian of deviation.
  float spring = 0.0f;
  /// Torque per radian per second.
  float damper = 0.0f;
};

/// Joins the rigid body on its scene object to `connectedBody` (or to the world when none
/// is set). The joint frame sits at `anchor` (body-local) with its x axis along `axis` and
/// its y axis along `secondaryAxis`; the pose at the moment the joint is built is its rest
/// pose. Each of the three linear and three angular motions (about the joint's x, y and z
/// axes) is locked, limited or free. Angular limits are hard; the limit springs pull the
/// limited angular motions back towards the rest pose. Changing any setting rebuilds the
/// joint before the next step, keeping the bodies where they are.
class ConfigurableJoint final : public Component {
  PLATFORM_OBJECT(ConfigurableJoint)
 public:
  ConfigurableJoint();
  ~ConfigurableJoint() override;

  RigidBody* connectedBody() const { return _connectedBody.Get(); }
  void connectedBody(RigidBody* body);
  const Vec3& anchor() const { return _anchor; }
  void anchor(const Vec3& value);
  const Vec3& axis() const { return _axis; }
  void axis(const Vec3& value);
  const Vec3& secondaryAxis() const { return _secondaryAxis; }
  void secondaryAxis(const Vec3& value);

  JointMotion xMotion() const { return _xMotion; }
  void xMotion(JointMotion value);
  JointMotion yMotion() const { return _yMotion; }
  void yMotion(JointMotion value);
  JointMotion zMotion() const { return _zMotion; }
  void zMotion(JointMotion value);
  JointMotion angularXMotion() const { return _angularXMotion; }
  void angularXMotion(JointMotion value);
  JointMotion angularYMotion() const { return _angularYMotion; }
  void angularYMotion(JointMotion value);
  JointMotion angularZMotion() const { return _angularZMotion; }
  void angularZMotion(JointMotion value);

  const SoftJointLimit& linearLimit() const { return _linearLimit; }
  void linearLimit(const SoftJointLimit& value);
  const SoftJointLimit& lowAngularXLimit() const { return _lowAngularXLimit; }
  void lowAngularXLimit(const SoftJointLimit& value);
  const SoftJointLimit& highAngularXLimit() const { return _highAngularXLimit; }
  void highAngularXLimit(const SoftJointLimit& value);
  const SoftJointLimit& angularYLimit() const { return _angularYLimit; }
  void angularYLimit(const SoftJointLimit& value);
  const SoftJointLimit& angularZLimit() const { return _angularZLimit; }
  void angularZLimit(const SoftJointLimit& value);
  const SoftJointLimitSpring& angularXLimitSpring() const { return _angularXLimitSpring; }
  void angularXLimitSpring(const SoftJointLimitSpring& value);
  const SoftJointLimitSpring& angularYZLimitSpring() const { return _angularYZLimitSpring; }
  void angularYZLimitSpring(const SoftJointLimitSpring& value);

  /// Whether the two jointed bodies collide with each other (switchable at run time).
  bool enableCollision() const { return _enableCollision; }
  void enableCollision(bool value);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics::JointBuilder;
  void Changed();

  Ref<RigidBody> _connectedBody;
  Vec3 _anchor{0.0f};
  Vec3 _axis{1.0f, 0.0f, 0.0f};
  Vec3 _secondaryAxis{0.0f, 1.0f, 0.0f};
  JointMotion _xMotion = JointMotion::Free;
  JointMotion _yMotion = JointMotion::Free;
  JointMotion _zMotion = JointMotion::Free;
  JointMotion _angularXMotion = JointMotion::Free;
  JointMotion _angularYMotion = JointMotion::Free;
  JointMotion _angularZMotion = JointMotion::Free;
  SoftJointLimit _linearLimit;
  SoftJointLimit _lowAngularXLimit;
  SoftJointLimit _highAngularXLimit;
  SoftJointLimit _angularYLimit;
  SoftJointLimit _angularZLimit;
  SoftJointLimitSpring _angularXLimitSpring;
  SoftJointLimitSpring _angularYZLimitSpring;
  bool _enableCollision = false;

  // Owned by the physics world while registered.
  PhysicsWorld* _world = nullptr;
  std::unique_ptr<physics::JointConstraint> _constraint;
  // While a dormant body holds the joint out, what its constraint is remade from (the
  // constraint itself goes: it is most of a sleeping peg's memory).
  std::unique_ptr<physics::HeldJoint> _held;
  // False while the constraint is held out with a dormant body.
  bool _constraintInWorld = false;
  bool _dirty = true;
  // The builder's bookkeeping: registration order, places in its lists (-1: none) and
  // the connected body it is indexed under.
  std::uint64_t _sequence = 0;
  int _slot = -1;
  int _pendingSlot = -1;
  const RigidBody* _indexedBody = nullptr;
};

}  // namespace platform
