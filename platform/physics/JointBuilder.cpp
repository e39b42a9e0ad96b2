/*
 * Keeps Bullet's constraints in step with the registered ConfigurableJoint components. Add,
 * Changed, BodyChanged and DropJointsOf mark joints and raise _dirty; RebuildDirty later takes the
 * marked ones in the order they were added, and Rebuild makes each constraint from the bodies'
 * poses at that moment. A built joint is listed in the actors of its bodies, and Suspend, Resume
 * and DropJointsOf walk those lists. Drop undoes a build whether the constraint is live in the
 * world or held by a suspended joint.
 */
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

bool JointBuilder::EarlierAdded(const ConfigurableJoint* x, const ConfigurableJoint* y) {
  return x->_sequence < y->_sequence;
}

// Removes in constant time by moving the last entry into the hole, so list order is lost and
// RebuildDirty has to sort. With [A, B, C], taking out A gives [C, B] and C's slot becomes 0. The
// slot must be valid on entry. The -1 has to come last: when the joint is itself the last entry,
// the move has just written its index back.
void JointBuilder::SwapOut(JointList& list, ConfigurableJoint& joint,
                           int ConfigurableJoint::*slot) {
  const auto index = static_cast<std::size_t>(joint.*slot);
  list[index] = list.back();
  list[index]->*slot = static_cast<int>(index);
  list.pop_back();
  joint.*slot = -1;
}

void JointBuilder::Add(ConfigurableJoint& joint) {
  joint._world = &_world._owner;
  joint._sequence = ++_sequence;
  joint._slot = static_cast<int>(_joints.size());
  _joints.push_back(&joint);
  Index(joint);
  Mark(joint);
  _dirty = true;
}

void JointBuilder::Remove(ConfigurableJoint& joint) {
  Drop(joint);
  Unmark(joint);
  Unindex(joint);
  if (joint._slot >= 0) SwapOut(_joints, joint, &ConfigurableJoint::_slot);
  joint._world = nullptr;
}

void JointBuilder::Changed(ConfigurableJoint& joint) {
  // The index is filed under the body seen last time, so a new connection has to move the entry;
  // otherwise BodyChanged for the new body would miss this joint.
  if (joint.connectedBody() != joint._indexedBody) {
    Unindex(joint);
    Index(joint);
  }
  Mark(joint);
  _dirty = true;
}

void JointBuilder::BodyChanged(const RigidBody& body, bool drop) {
  _candidates.clear();
  // Joints on the body's own object are its components; only registered ones count.
  body.sceneObject()->GetComponents(_candidates);
  std::erase_if(_candidates,
                [this](const ConfigurableJoint* joint) { return joint->_world != &_world._owner; });
  if (auto to = _byConnected.find(&body); to != _byConnected.end()) {
    _candidates.insert(_candidates.end(), to->second.begin(), to->second.end());
  }
  // A joint can turn up twice, as a component of the body's object and through the index. Sequence
  // numbers differ between joints, so sorting puts the duplicates side by side for std::unique.
  std::sort(_candidates.begin(), _candidates.end(), EarlierAdded);
  _candidates.erase(std::unique(_candidates.begin(), _candidates.end()), _candidates.end());
  for (ConfigurableJoint* joint : _candidates) {
    // The index can lag behind a joint whose connected body changed without a call to Changed, so
    // the link is checked again.
    if (joint->sceneObject() != body.sceneObject() && joint->connectedBody() != &body) continue;
    if (drop) Drop(*joint);
    Mark(*joint);
    _dirty = true;
  }
}

void JointBuilder::RebuildDirty() {
  if (!_dirty) return;
  // Lowered before the loop, so that a change made during a rebuild can raise it for another
  // flush. Mark alone does not raise it: a joint that Rebuild puts back to wait is retried once
  // some later change does.
  _dirty = false;
  // A rebuild may mark joints again (one still waiting for its other body): those go
  // to the fresh pending list, for a later flush.
  _building.swap(_pending);
  _pending.clear();
  // These slots pointed into the list just swapped out; with -1, Mark can file the joint in the
  // new pending list.
  for (ConfigurableJoint* joint : _building) joint->_pendingSlot = -1;
  std::sort(_building.begin(), _building.end(), EarlierAdded);
  for (ConfigurableJoint* joint : _building) {
    if (joint->_dirty) Rebuild(*joint);
  }
  _building.clear();
}

void JointBuilder::ReleaseAll() {
  for (ConfigurableJoint* joint : _joints) {
    Drop(*joint);
    joint->_world = nullptr;
    joint->_slot = joint->_pendingSlot = -1;
    joint->_indexedBody = nullptr;
  }
  _joints.clear();
  _pending.clear();
  _byConnected.clear();
}

void JointBuilder::Mark(ConfigurableJoint& joint) {
  joint._dirty = true;
  if (joint._pendingSlot >= 0) return;
  joint._pendingSlot = static_cast<int>(_pending.size());
  _pending.push_back(&joint);
}

void JointBuilder::Unmark(ConfigurableJoint& joint) {
  if (joint._pendingSlot >= 0) SwapOut(_pending, joint, &ConfigurableJoint::_pendingSlot);
}

void JointBuilder::Index(ConfigurableJoint& joint) {
  joint._indexedBody = joint.connectedBody();
  if (joint._indexedBody) _byConnected[joint._indexedBody].push_back(&joint);
}

void JointBuilder::Unindex(ConfigurableJoint& joint) {
  if (const auto found = _byConnected.find(joint._indexedBody); found != _byConnected.end()) {
    std::erase(found->second, &joint);
    if (found->second.empty()) _byConnected.erase(found);
  }
  joint._indexedBody = nullptr;
}

// Takes the actor's constraints out of Bullet but keeps their bodies and frames in _held, and
// leaves the joints in the actors' lists for Resume. The flag test skips a joint that its other
// body has already suspended. The rigid bodies must outlive the held pointers.
void JointBuilder::Suspend(const Actor& actor) {
  for (ConfigurableJoint* joint : actor.joints) {
    if (!joint->_constraintInWorld) continue;
    JointConstraint& constraint = *joint->_constraint;
    _world._dynamics->removeConstraint(&constraint);
    joint->_constraintInWorld = false;
    joint->_held = std::make_unique<HeldJoint>(
        HeldJoint{&constraint.getRigidBodyA(), &constraint.getRigidBodyB(),
                  constraint.getFrameOffsetA(), constraint.getFrameOffsetB()});
    joint->_constraint.reset();
  }
}

void JointBuilder::Resume(const Actor& actor) {
  for (ConfigurableJoint* joint : actor.joints) {
    if (joint->_constraintInWorld) continue;
    // Reusing the held frames keeps the zero position the joint was built with; computing them
    // from the present poses would turn the current sag or stretch into the new rest pose.
    if (const HeldJoint* held = joint->_held.get()) {
      joint->_constraint =
          MakeConstraint(*joint, *held->bodyA, *held->bodyB, held->frameA, held->frameB);
      joint->_held.reset();
    }
    _world._dynamics->addConstraint(joint->_constraint.get(), !joint->_enableCollision);
    joint->_constraintInWorld = true;
  }
}

std::pair<btRigidBody*, btRigidBody*> JointBuilder::BodiesOf(const ConfigurableJoint& joint) {
  if (joint._constraint)
    return {&joint._constraint->getRigidBodyA(), &joint._constraint->getRigidBodyB()};
  if (joint._held) return {joint._held->bodyA, joint._held->bodyB};
  return {nullptr, nullptr};
}

Actor* JointBuilder::OtherSide(const ConfigurableJoint& joint, const Actor& actor) {
  const auto [a, b] = BodiesOf(joint);
  if (!a) return nullptr;
  btRigidBody* other = a == actor.object.get() ? b : a;
  // The world's fixed body carries no actor.
  return static_cast<Actor*>(other->getUserPointer());
}

void JointBuilder::Drop(ConfigurableJoint& joint) {
  // The pair has to be read before the constraint and the held data are reset below. Null bodies
  // mean that nothing is built, which makes a second Drop a no-op.
  const auto [a, b] = BodiesOf(joint);
  if (!a) return;
  for (btRigidBody* rigid : {a, b}) {
    if (auto* actor = static_cast<Actor*>(rigid->getUserPointer())) {
      std::erase(actor->joints, &joint);
    }
  }
  // Bullet keeps a plain pointer, so the constraint leaves the world before it is destroyed.
  if (joint._constraintInWorld) _world._dynamics->removeConstraint(joint._constraint.get());
  joint._constraintInWorld = false;
  joint._constraint.reset();
  joint._held.reset();
}

void JointBuilder::DropJointsOf(const Actor& actor) {
  if (actor.kind != ActorKind::Body) return;
  // A copy, because Drop erases from actor.joints while this loop runs.
  const std::vector<ConfigurableJoint*> joints = actor.joints;
  for (ConfigurableJoint* joint : joints) {
    Drop(*joint);
    Mark(*joint);
    _dirty = true;
  }
}

std::unique_ptr<JointConstraint> JointBuilder::MakeConstraint(const ConfigurableJoint& joint,
                                                              btRigidBody& bodyA,
                                                              btRigidBody& bodyB,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) {
  auto constraint = std::make_unique<JointConstraint>(bodyA, bodyB, frameA, frameB, RO_XYZ);
  // Bullet reads equal limits as locked and a lower limit above the upper one as free, hence 0, 0
  // and 1, -1. Indices 0 to 2 are the linear axes and 3 to 5 the angular ones.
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
  // With the XYZ rotation order the middle angle is unique only within 90 degrees either way, so Y
  // stops just short of that: a limit of 120 becomes 89, about 1.553 radians.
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

  return constraint;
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
  // No retry is queued here: the joint stays unbuilt until something such as BodyChanged or
  // Changed marks it again.
  if (!own || !_world.Owns(own->_world) || !own->_actor || !own->_actor->inWorld) {
    if (!own)
      Log::Error("ConfigurableJoint needs a RigidBody on its object: " +
                 joint.sceneObject()->name());
    return;
  }
  if (other && (!_world.Owns(other->_world) || !other->_actor || !other->_actor->inWorld)) {
    // Connected to a body that is not simulated (yet): wait for it. Its own body hangs
    // free meanwhile, so one that slept held by this joint wakes and falls.
    own->_actor->rigid()->activate(true);
    Mark(joint);
    return;
  }

  btRigidBody& bodyA = *own->_actor->rigid();
  const Vec3 x = Normalize(joint._axis);
  // Removes the part of the second axis that lies along the first. Axis (1,0,0) with secondary
  // (1,1,0) gives y (0,1,0) and z (0,0,1). A unit vector has squared length 1, so the 0.5 test
  // below catches axes that collapsed.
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
  // Both frames describe the same world frame, so the joint's zero is the pose at build time. With
  // bodyB unrotated at (5,0,0) and the joint at (7,0,0), frameB has its origin at (2,0,0).
  const btTransform frameB = other ? bodyB.getWorldTransform().inverse() * frameWorld : frameWorld;
  auto constraint = MakeConstraint(joint, bodyA, bodyB, frameA, frameB);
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
  // Moving the owner does not move the constraint, so the pointer Bullet got above stays valid.
  joint._constraint = std::move(constraint);
}

}  // namespace platform::physics
