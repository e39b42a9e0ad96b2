/*
 * Holds the settings of a joint component and tells the physics world when they change; no
 * constraint is computed here. Enabling adds the joint to the current engine's simulation, and
 * disabling removes it from the world it holds. In between, a setter stores its value and then
 * calls Changed, which hands over the joint itself, so the field must be up to date by then. The
 * registrations at the top expose the settings to reflection.
 */
#include "platform/physics/ConfigurableJoint.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/JointBuilder.h"
#include "platform/physics/internal/World.h"

// The joint registers five fields of this type. A member added to the struct needs its own entry
// here to be visible to reflection.
PLATFORM_REGISTER_TYPE(platform::SoftJointLimit, "platform::SoftJointLimit") {
  type.Field("limit", &platform::SoftJointLimit::limit);
}

// Used for the joint's two spring fields. The kAuthored flag is given on those joint fields, not
// on the members here.
PLATFORM_REGISTER_TYPE(platform::SoftJointLimitSpring, "platform::SoftJointLimitSpring") {
  type.Field("spring", &platform::SoftJointLimitSpring::spring)
      .Field("damper", &platform::SoftJointLimitSpring::damper);
}

// Six joint fields use this enum, three linear and three angular, so a new enumerator needs a name
// here as well.
PLATFORM_REGISTER_ENUM(platform::JointMotion, "platform::JointMotion",
                       {"Locked", platform::JointMotion::Locked},
                       {"Limited", platform::JointMotion::Limited},
                       {"Free", platform::JointMotion::Free});

// Gives two routes to the same state. A Field names the member directly and involves no setter,
// while a Property goes through the getter and setter. A new setting needs both entries. Each
// Property repeats one name because getter and setter are overloads, told apart by their
// signatures.
PLATFORM_REGISTER_TYPE(platform::ConfigurableJoint, "platform::ConfigurableJoint") {
  using platform::ConfigurableJoint;
  constexpr auto kAuthored = platform::reflect::kAuthored;
  type.Base<platform::Component>()
      .Field("connectedBody", &ConfigurableJoint::_connectedBody, kAuthored)
      .Field("anchor", &ConfigurableJoint::_anchor, kAuthored)
      .Field("axis", &ConfigurableJoint::_axis, kAuthored)
      .Field("secondaryAxis", &ConfigurableJoint::_secondaryAxis, kAuthored)
      .Field("xMotion", &ConfigurableJoint::_xMotion, kAuthored)
      .Field("yMotion", &ConfigurableJoint::_yMotion, kAuthored)
      .Field("zMotion", &ConfigurableJoint::_zMotion, kAuthored)
      .Field("angularXMotion", &ConfigurableJoint::_angularXMotion, kAuthored)
      .Field("angularYMotion", &ConfigurableJoint::_angularYMotion, kAuthored)
      .Field("angularZMotion", &ConfigurableJoint::_angularZMotion, kAuthored)
      .Field("linearLimit", &ConfigurableJoint::_linearLimit, kAuthored)
      .Field("lowAngularXLimit", &ConfigurableJoint::_lowAngularXLimit, kAuthored)
      .Field("highAngularXLimit", &ConfigurableJoint::_highAngularXLimit, kAuthored)
      .Field("angularYLimit", &ConfigurableJoint::_angularYLimit, kAuthored)
      .Field("angularZLimit", &ConfigurableJoint::_angularZLimit, kAuthored)
      .Field("angularXLimitSpring", &ConfigurableJoint::_angularXLimitSpring, kAuthored)
      .Field("angularYZLimitSpring", &ConfigurableJoint::_angularYZLimitSpring, kAuthored)
      .Field("enableCollision", &ConfigurableJoint::_enableCollision, kAuthored);
  // The settings, through their setters so that a change rebuilds the joint. The
  // connected body is wiring, not a setting, and is left out.
  type.Property("anchor", &ConfigurableJoint::anchor, &ConfigurableJoint::anchor)
      .Property("axis", &ConfigurableJoint::axis, &ConfigurableJoint::axis)
      .Property("secondaryAxis", &ConfigurableJoint::secondaryAxis,
                &ConfigurableJoint::secondaryAxis)
      .Property("xMotion", &ConfigurableJoint::xMotion, &ConfigurableJoint::xMotion)
      .Property("yMotion", &ConfigurableJoint::yMotion, &ConfigurableJoint::yMotion)
      .Property("zMotion", &ConfigurableJoint::zMotion, &ConfigurableJoint::zMotion)
      .Property("angularXMotion", &ConfigurableJoint::angularXMotion,
                &ConfigurableJoint::angularXMotion)
      .Property("angularYMotion", &ConfigurableJoint::angularYMotion,
                &ConfigurableJoint::angularYMotion)
      .Property("angularZMotion", &ConfigurableJoint::angularZMotion,
                &ConfigurableJoint::angularZMotion)
      .Property("linearLimit", &ConfigurableJoint::linearLimit, &ConfigurableJoint::linearLimit)
      .Property("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit,
                &ConfigurableJoint::lowAngularXLimit)
      .Property("highAngularXLimit", &ConfigurableJoint::highAngularXLimit,
                &ConfigurableJoint::highAngularXLimit)
      .Property("angularYLimit", &ConfigurableJoint::angularYLimit,
                &ConfigurableJoint::angularYLimit)
      .Property("angularZLimit", &ConfigurableJoint::angularZLimit,
                &ConfigurableJoint::angularZLimit)
      .Property("angularXLimitSpring", &ConfigurableJoint::angularXLimitSpring,
                &ConfigurableJoint::angularXLimitSpring)
      .Property("angularYZLimitSpring", &ConfigurableJoint::angularYZLimitSpring,
                &ConfigurableJoint::angularYZLimitSpring)
      .Property("enableCollision", &ConfigurableJoint::enableCollision,
                &ConfigurableJoint::enableCollision);
}

namespace platform {

ConfigurableJoint::ConfigurableJoint() = default;
ConfigurableJoint::~ConfigurableJoint() = default;

// An engine must be current when this runs. _world is not assigned here, and OnDisable and Changed
// do nothing while it is null.
void ConfigurableJoint::OnEnable() {
  Engine::Current().GetSystem<PhysicsWorld>().simulation().Add(*this);
}

// Uses the stored _world rather than the current engine, so the joint is removed from the world it
// belongs to even if another engine is current by then.
void ConfigurableJoint::OnDisable() {
  if (_world) _world->simulation().Remove(*this);
}

// Setters call this after assigning the field, because the world receives the joint and not the
// new value. Without a world the value simply stays in the field.
void ConfigurableJoint::Changed() {
  if (_world) _world->simulation().JointChanged(*this);
}

// Passes the pointer on as given, nullptr included, and notifies the world just as a numeric
// setting does.
void ConfigurableJoint::connectedBody(RigidBody* body) {
  _connectedBody = body;
  Changed();
}
// Does not compare with the old value, so setting the same anchor every frame sends a notification
// every frame.
void ConfigurableJoint::anchor(const Vec3& value) {
  _anchor = value;
  Changed();
}
// Neither this setter nor secondaryAxis normalises its value, so code that reads the fields cannot
// assume unit length or a right angle between them.
void ConfigurableJoint::axis(const Vec3& value) {
  _axis = value;
  Changed();
}
void ConfigurableJoint::secondaryAxis(const Vec3& value) {
  _secondaryAxis = value;
  Changed();
}
// The three linear motions are stored separately; setting all of them sends three notifications.
void ConfigurableJoint::xMotion(JointMotion value) {
  _xMotion = value;
  Changed();
}
void ConfigurableJoint::yMotion(JointMotion value) {
  _yMotion = value;
  Changed();
}
void ConfigurableJoint::zMotion(JointMotion value) {
  _zMotion = value;
  Changed();
}
// Independent of xMotion: changing one leaves the other as it was.
void ConfigurableJoint::angularXMotion(JointMotion value) {
  _angularXMotion = value;
  Changed();
}
void ConfigurableJoint::angularYMotion(JointMotion value) {
  _angularYMotion = value;
  Changed();
}
void ConfigurableJoint::angularZMotion(JointMotion value) {
  _angularZMotion = value;
  Changed();
}
// Replaces the whole struct. Editing a copy of the current limit has no effect until the copy is
// passed back here.
void ConfigurableJoint::linearLimit(const SoftJointLimit& value) {
  _linearLimit = value;
  Changed();
}
// Low and high are set one at a time and not ordered here. Going from -10..10 to 20..40 with low
// first leaves 20..10 until the second call.
void ConfigurableJoint::lowAngularXLimit(const SoftJointLimit& value) {
  _lowAngularXLimit = value;
  Changed();
}
void ConfigurableJoint::highAngularXLimit(const SoftJointLimit& value) {
  _highAngularXLimit = value;
  Changed();
}
void ConfigurableJoint::angularYLimit(const SoftJointLimit& value) {
  _angularYLimit = value;
  Changed();
}
void ConfigurableJoint::angularZLimit(const SoftJointLimit& value) {
  _angularZLimit = value;
  Changed();
}
// Springs are kept apart from the limits, so changing the stiffness or damping leaves the limit
// values alone.
void ConfigurableJoint::angularXLimitSpring(const SoftJointLimitSpring& value) {
  _angularXLimitSpring = value;
  Changed();
}
void ConfigurableJoint::angularYZLimitSpring(const SoftJointLimitSpring& value) {
  _angularYZLimitSpring = value;
  Changed();
}
// Unlike the other setters, this one skips an unchanged value, so passing true twice in a row
// notifies the world at most once.
void ConfigurableJoint::enableCollision(bool value) {
  if (_enableCollision == value) return;
  _enableCollision = value;
  Changed();
}

}  // namespace platform
