#include "platform/physics/internal/JointBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/BulletConvert.h"
#include "platform/physics/internal/World.h"

namespace platform::physics {

void JointBuilder::Add(ConfigurableJoint& joint) {
  joint._world = &_world._owner;
  joint._dirty = true;
  _joints.push_back(&joint);
  _dirty = true;
}

void JointBuilder::Remove(ConfigurableJoint& joint) {
  Drop(joint);
  std::erase(_joints, &joint);
  joint._world = nullptr;
}

void JointBuilder::Changed(ConfigurableJoint& joint) {
  joint._dirty = true;
  _dirty = true;
}

void JointBuilder::BodyChanged(const RigidBody& body, bool drop) {
  for (ConfigurableJoint* joint : _joints) {
    if (joint->sceneObject() != body.sceneObject() && joint->connectedBody() != &body) continue;
    if (drop) Drop(*joint);
    joint->_dirty = true;
    _dirty = true;
  }
}

void JointBuilder::RebuildDirty() {
  if (!_dirty) return;
  _dirty = false;
  for (ConfigurableJoint* joint : _joints) {
    if (joint->_dirty) Rebuild(*joint);
  }
}

void JointBuilder::ReleaseAll() {
  for (ConfigurableJoint* joint : _joints) {
    Drop(*joint);
    joint->_world = nullptr;
  }
  _joints.clear();
}

void JointBuilder::Suspend(const Actor& actor) {
  for (ConfigurableJoint* joint : actor.joints) {
    if (!joint->_constraintInWorld) continue;
    _world._dynamics->removeConstraint(joint->_constraint.get());
    joint->_constraintInWorld = false;
  }
}

void JointBuilder::Resume(const Actor& actor) {
  for (ConfigurableJoint* joint : actor.joints) {
    if (joint->_constraintInWorld) continue;
    _world._dynamics->addConstraint(joint->_constraint.get(), !joint->_enableCollision);
    joint->_constraintInWorld = true;
  }
}

Actor* JointBuilder::OtherSide(const ConfigurableJoint& joint, const Actor& actor) {
  if (!joint._constraint) return nullptr;
  btRigidBody* a = &joint._constraint->getRigidBodyA();
  btRigidBody* other = a == actor.object.get() ? &joint._constraint->getRigidBodyB() : a;
  // The world's fixed body carries no actor.
  return static_cast<Actor*>(other->getUserPointer());
}

void JointBuilder::Drop(ConfigurableJoint& joint) {
  if (!joint._constraint) return;
  for (btRigidBody* rigid :
       {&joint._constraint->getRigidBodyA(), &joint._constraint->getRigidBodyB()}) {
    if (auto* actor = static_cast<Actor*>(rigid->getUserPointer())) {
      std::erase(actor->joints, &joint);
    }
  }
  if (joint._constraintInWorld) _world._dynamics->removeConstraint(joint._constraint.get());
  joint._constraintInWorld = false;
  joint._constraint.reset();
}

void JointBuilder::DropJointsOf(const Actor& actor) {
  if (actor.kind != ActorKind::Body) return;
  const std::vector<ConfigurableJoint*> joints = actor.joints;
  for (ConfigurableJoint* joint : joints) {
    Drop(*joint);
    joint->_dirty = true;
    _dirty = true;
  }
}

void JointBuilder::Rebuild(ConfigurableJoint& joint) {
  Drop(joint);
  joint._dirty = false;
  RigidBody* own = joint.GetComponent<RigidBody>();
  RigidBody* other = joint.connectedBody();
  // A joint changed on a dormant body is built with the body back in the simulation.
  for (RigidBody* side : {own, other}) {
    if (side && _world.Owns(side->_world) && side->_actor && side->_actor->dormant) {
      _world._dormant.Restore(*side->_actor);
      side->_actor->rigid()->activate(true);
    }
  }
  if (!own || !_world.Owns(own->_world) || !own->_actor || !own->_actor->inWorld) {
    if (!own)
      Log::Error("ConfigurableJoint needs a RigidBody on its object: " +
                 joint.sceneObject()->name());
    return;
  }
  if (other && (!_world.Owns(other->_world) || !other->_actor || !other->_actor->inWorld)) {
    // Connected to a body that is not simulated (yet): wait for it.
    joint._dirty = true;
    return;
  }

  btRigidBody& bodyA = *own->_actor->rigid();
  const Vec3 x = Normalize(joint._axis);
  Vec3 y = joint._secondaryAxis - x * Dot(joint._secondaryAxis, x);
  y = Normalize(y);
  if (SqrMagnitude(x) < 0.5f || SqrMagnitude(y) < 0.5f) {
    Log::Error("ConfigurableJoint: axis and secondaryAxis must be non-zero and not parallel: " +
               joint.sceneObject()->name());
    return;
  }
  const Vec3 z = Cross(x, y);
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  const Transform& transform = *own->transform();
  const Vec3 anchorWorld = transform.TransformPoint(joint._anchor);
  const btTransform poseA = bodyA.getWorldTransform();
  const btTransform frameA(basis, poseA.inverse() * ToBullet(anchorWorld));
  const btTransform frameWorld = poseA * frameA;

  btRigidBody& bodyB = other ? *other->_actor->rigid() : btTypedConstraint::getFixedBody();
  const btTransform frameB = other ? bodyB.getWorldTransform().inverse() * frameWorld : frameWorld;
  auto constraint = std::make_unique<JointConstraint>(bodyA, bodyB, frameA, frameB, RO_XYZ);
  auto setMotion = [&](int index, JointMotion motion, float low, float high) {
    switch (motion) {
      case JointMotion::Locked:
        constraint->setLimit(index, 0.0f, 0.0f);
        break;
      case JointMotion::Limited:
        constraint->setLimit(index, low, high);
        break;
      case JointMotion::Free:
        constraint->setLimit(index, 1.0f, -1.0f);
        break;
    }
  };
  const float linear = std::abs(joint._linearLimit.limit);
  setMotion(0, joint._xMotion, -linear, linear);
  setMotion(1, joint._yMotion, -linear, linear);
  setMotion(2, joint._zMotion, -linear, linear);
  setMotion(3, joint._angularXMotion, joint._lowAngularXLimit.limit * kDeg2Rad,
            joint._highAngularXLimit.limit * kDeg2Rad);
  const float yLimit = std::min(std::abs(joint._angularYLimit.limit), 89.0f) * kDeg2Rad;
  const float zLimit = std::abs(joint._angularZLimit.limit) * kDeg2Rad;
  setMotion(4, joint._angularYMotion, -yLimit, yLimit);
  setMotion(5, joint._angularZMotion, -zLimit, zLimit);
  auto setSpring = [&](int index, JointMotion motion, const SoftJointLimitSpring& spring) {
    const bool on = motion != JointMotion::Locked && (spring.spring > 0.0f || spring.damper > 0.0f);
    constraint->enableSpring(index, on);
    if (!on) return;
    constraint->setStiffness(index, std::max(spring.spring, 0.0f));
    constraint->setDamping(index, std::max(spring.damper, 0.0f));
    constraint->setEquilibriumPoint(index, 0.0f);
  };
  setSpring(3, joint._angularXMotion, joint._angularXLimitSpring);
  setSpring(4, joint._angularYMotion, joint._angularYZLimitSpring);
  setSpring(5, joint._angularZMotion, joint._angularYZLimitSpring);

  _world._dynamics->addConstraint(constraint.get(), !joint._enableCollision);
  joint._constraintInWorld = true;
  own->_actor->joints.push_back(&joint);
  if (other) other->_actor->joints.push_back(&joint);
  // Pairs of the two bodies are rebuilt so that a collision switch takes effect at once.
  auto* pairs = _world._broadphase->getOverlappingPairCache();
  if (bodyA.getBroadphaseHandle())
    pairs->cleanProxyFromPairs(bodyA.getBroadphaseHandle(), _world._dispatcher.get());
  if (other && bodyB.getBroadphaseHandle()) {
    pairs->cleanProxyFromPairs(bodyB.getBroadphaseHandle(), _world._dispatcher.get());
  }
  bodyA.activate(true);
  if (other) bodyB.activate(true);
  joint._constraint = std::move(constraint);
}

}  // namespace platform::physics
