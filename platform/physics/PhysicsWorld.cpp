#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/assets/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"

namespace platform {

using physics::Actor;
using physics::ActorKind;
using physics::ToBullet;
using physics::ToQuat;
using physics::ToVec3;

namespace {

constexpr int kAll = btBroadphaseProxy::AllFilter;
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;

template <class T>
void EraseValue(std::vector<T>& list, const T& value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

btTransform PoseOf(const Transform& transform) {
  return ToBullet(transform.position(), transform.rotation());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Construction

PhysicsWorld::PhysicsWorld(Engine& engine) : _engine(engine) {
  _configuration = std::make_unique<btDefaultCollisionConfiguration>();
  _dispatcher = std::make_unique<btCollisionDispatcher>(_configuration.get());
  _broadphase = std::make_unique<btDbvtBroadphase>();
  _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  _dynamics = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(),
                                                        _solver.get(), _configuration.get());
  _dynamics->setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Sleeping bodies keep their bounds: refreshing every body each step is what makes a
  // field of idle pegs expensive.
  _dynamics->setForceUpdateAllAabbs(false);
  // Every shape is a compound, so these two hooks see every pair of colliders and apply
  // the layer matrix per collider (a body's colliders may sit on different layers).
  gCompoundChildShapePairCallback = &PhysicsWorld::ChildPairCollides;
  gCompoundCompoundChildShapePairCallback = &PhysicsWorld::ChildPairCollides;

  // The content folder's table, read once for the scene loader and every world.
  _layers.Assign(engine.GetSystem<AssetDatabase>().layers());
}

PhysicsWorld::~PhysicsWorld() {
  for (ConfigurableJoint* joint : _joints) {
    DropJoint(*joint);
    joint->_world = nullptr;
  }
  while (!_actors.empty()) {
    Actor& actor = *_actors.back();
    for (Collider* collider : actor.colliders) {
      collider->_actor = nullptr;
      collider->_world = nullptr;
    }
    if (actor.body) {
      if (actor.kind == ActorKind::Body) {
        actor.body->_actor = nullptr;
        actor.body->_world = nullptr;
      }
    }
    // The tree dies with the world; a dormant body has nothing else to leave.
    actor.dormant = false;
    RemoveFromWorld(actor);
    _actors.pop_back();
  }
  for (Collider* collider : _pendingColliders) collider->_world = nullptr;
}

void PhysicsWorld::OnPhase(FramePhase phase) {
  if (phase == FramePhase::PhysicsStep) {
    Step();
  } else if (phase == FramePhase::PhysicsEvents) {
    DeliverEvents();
  }
}

Vec3 PhysicsWorld::gravity() const {
  return ToVec3(_dynamics->getGravity());
}

void PhysicsWorld::gravity(const Vec3& value) {
  _dynamics->setGravity(ToBullet(value));
  // The world's own setter skips sleeping bodies; dormant ones come back to feel it.
  for (std::size_t i = 0; i < _actors.size(); ++i) {
    Actor* actor = _actors[i].get();
    if (actor->kind != ActorKind::Body || !actor->body->useGravity()) continue;
    if (actor->dormant) Restore(*actor);
    if (btRigidBody* rigid = actor->rigid()) {
      rigid->setGravity(ToBullet(value));
      rigid->activate();
    }
  }
}

int PhysicsWorld::awakeBodyCount() const {
  int count = 0;
  const auto& bodies = _dynamics->getNonStaticRigidBodies();
  for (int i = 0; i < bodies.size(); ++i) {
    const auto* actor = static_cast<const Actor*>(bodies[i]->getUserPointer());
    if (actor && actor->kind == ActorKind::Body && bodies[i]->isActive() &&
        !bodies[i]->isKinematicObject()) {
      ++count;
    }
  }
  return count;
}

bool PhysicsWorld::ChildPairCollides(const btCollisionShape* a, const btCollisionShape* b) {
  const auto* first = static_cast<const Collider*>(a->getUserPointer());
  const auto* second = static_cast<const Collider*>(b->getUserPointer());
  if (!first || !second || !first->_world) return true;
  return first->_world->_layers.Collides(first->sceneObject()->layer(),
                                         second->sceneObject()->layer());
}

// ---------------------------------------------------------------------------------------
// Registration. Changes are queued and applied by Flush, so that a burst of edits (a
// template brought to life, a head re-parented) rebuilds each body once.

void PhysicsWorld::Add(Collider& collider) {
  collider._world = this;
  collider._registration = ++_registrations;
  Watch(*collider.transform());
  _pendingColliders.push_back(&collider);
}

void PhysicsWorld::Remove(Collider& collider) {
  // A changed registration also voids the contacts dormant bodies hold with it.
  collider._registration = 0;
  ForgetPairsOf(collider);
  EraseValue(_pendingColliders, &collider);
  DetachCollider(collider);
  collider._world = nullptr;
  RefreshWatch(*collider.transform());
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
  if (std::find(_pendingColliders.begin(), _pendingColliders.end(), &collider) ==
      _pendingColliders.end()) {
    _pendingColliders.push_back(&collider);
  }
}

void PhysicsWorld::Add(RigidBody& body) {
  body._world = this;
  Actor& actor = CreateActor(ActorKind::Body, &body, body.transform());
  body._actor = &actor;
  Watch(*body.transform());
  // Colliders below the new body (and triggers riding on an outer body) move to it.
  std::vector<Collider*> colliders;
  body.sceneObject()->GetComponentsInChildren(colliders, true);
  for (Collider* collider : colliders) {
    if (collider->_world == this) ColliderChanged(*collider);
  }
  for (ConfigurableJoint* joint : _joints) {
    if (joint->sceneObject() == body.sceneObject() || joint->connectedBody() == &body) {
      joint->_dirty = true;
      _jointsDirty = true;
    }
  }
}

void PhysicsWorld::Remove(RigidBody& body) {
  Actor* actor = body._actor;
  if (!actor) return;
  if (btRigidBody* rigid = actor->rigid()) {
    body._velocity = ToVec3(rigid->getLinearVelocity());
    body._angularVelocity = ToVec3(rigid->getAngularVelocity());
  }
  for (Collider* collider : actor->colliders) {
    collider->_actor = nullptr;
    ColliderChanged(*collider);
  }
  actor->colliders.clear();
  for (const auto& other : _actors) {
    if (other->kind == ActorKind::Trigger && other->body == &body) {
      ColliderChanged(*other->colliders.front());
    }
  }
  for (ConfigurableJoint* joint : _joints) {
    if (joint->sceneObject() == body.sceneObject() || joint->connectedBody() == &body) {
      DropJoint(*joint);
      joint->_dirty = true;
      _jointsDirty = true;
    }
  }
  DestroyActor(*actor);
  body._actor = nullptr;
  body._world = nullptr;
  RefreshWatch(*body.transform());
}

void PhysicsWorld::BodyChanged(RigidBody& body) {
  if (Actor* actor = body._actor; actor && !actor->shapeDirty) {
    actor->shapeDirty = true;
    _dirtyActors.push_back(actor);
  }
}

void PhysicsWorld::Add(ConfigurableJoint& joint) {
  joint._world = this;
  joint._dirty = true;
  _joints.push_back(&joint);
  _jointsDirty = true;
}

void PhysicsWorld::Remove(ConfigurableJoint& joint) {
  DropJoint(joint);
  EraseValue(_joints, &joint);
  joint._world = nullptr;
}

void PhysicsWorld::JointChanged(ConfigurableJoint& joint) {
  joint._dirty = true;
  _jointsDirty = true;
}

// ---------------------------------------------------------------------------------------
// Structure

void PhysicsWorld::Flush() {
  // Colliders first: where they land decides which bodies need a new shape.
  while (!_pendingColliders.empty()) {
    std::vector<Collider*> pending;
    pending.swap(_pendingColliders);
    for (Collider* collider : pending) ResolveCollider(*collider);
  }
  // One at a time: a rebuild may destroy an emptied actor, which leaves this list.
  while (!_dirtyActors.empty()) {
    Actor* actor = _dirtyActors.back();
    _dirtyActors.pop_back();
    if (actor->shapeDirty) RebuildShape(*actor);
  }
  // Joints last: they need both bodies in the world.
  if (_jointsDirty) {
    _jointsDirty = false;
    for (ConfigurableJoint* joint : _joints) {
      if (joint->_dirty) RebuildJoint(*joint);
    }
  }
}

RigidBody* PhysicsWorld::FindBody(Collider& collider) const {
  for (Transform* node = collider.transform(); node; node = node->parent()) {
    auto* body = node->sceneObject()->GetComponent<RigidBody>();
    if (body && body->_world == this && body->_actor) return body;
  }
  return nullptr;
}

void PhysicsWorld::ResolveCollider(Collider& collider) {
  RigidBody* body = FindBody(collider);
  const ActorKind wanted = collider._isTrigger ? ActorKind::Trigger
                           : body              ? ActorKind::Body
                                               : ActorKind::Static;
  collider._resolvedParent = collider.transform()->parent();
  if (Actor* current = collider._actor) {
    if (current->kind == wanted && current->body == body) {
      if (!current->shapeDirty) {
        current->shapeDirty = true;
        _dirtyActors.push_back(current);
      }
      return;
    }
    DetachCollider(collider);
  }
  Actor& actor =
      wanted == ActorKind::Body ? *body->_actor : CreateActor(wanted, body, collider.transform());
  actor.colliders.push_back(&collider);
  collider._actor = &actor;
  if (!actor.shapeDirty) {
    actor.shapeDirty = true;
    _dirtyActors.push_back(&actor);
  }
}

void PhysicsWorld::DetachCollider(Collider& collider) {
  Actor* actor = collider._actor;
  if (!actor) return;
  collider._actor = nullptr;
  collider._childIndex = -1;
  EraseValue(actor->colliders, &collider);
  if (actor->kind != ActorKind::Body && actor->colliders.empty()) {
    DestroyActor(*actor);
    return;
  }
  // The collider leaves the compound at once: its shape may die with it.
  RebuildShape(*actor);
}

Actor& PhysicsWorld::CreateActor(ActorKind kind, RigidBody* body, Transform* transform) {
  auto actor = std::make_unique<Actor>();
  actor->kind = kind;
  actor->body = body;
  actor->transform = transform;
  actor->slot = _actors.size();
  actor->shapeDirty = true;
  if (kind == ActorKind::Trigger) ++_triggerActors;
  _dirtyActors.push_back(actor.get());
  _actors.push_back(std::move(actor));
  return *_actors.back();
}

void PhysicsWorld::DestroyActor(Actor& actor) {
  RemoveFromWorld(actor);
  if (actor.kind == ActorKind::Trigger) --_triggerActors;
  EraseValue(_dirtyActors, &actor);
  EraseValue(_movers, &actor);
  for (Collider* collider : actor.colliders) collider->_actor = nullptr;
  const std::size_t slot = actor.slot;
  if (slot != _actors.size() - 1) {
    std::swap(_actors[slot], _actors.back());
    _actors[slot]->slot = slot;
  }
  _actors.pop_back();
}

btTransform PhysicsWorld::ChildTransform(const Actor& actor, Collider& collider) const {
  const Transform& own = *collider.transform();
  const Vec3 center = own.TransformPoint(collider._center);
  return PoseOf(*actor.transform).inverse() * ToBullet(center, own.rotation());
}

void PhysicsWorld::RebuildShape(Actor& actor) {
  actor.shapeDirty = false;
  if (actor.dormant) Restore(actor);
  RemoveFromWorld(actor);
  if (actor.kind != ActorKind::Body && actor.colliders.empty()) {
    DestroyActor(actor);
    return;
  }

  // The old shapes must outlive the object's reference to them until it takes the new.
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(actor.colliders.size()));
  std::vector<std::unique_ptr<btCollisionShape>> children;
  for (std::size_t i = 0; i < actor.colliders.size(); ++i) {
    Collider& collider = *actor.colliders[i];
    collider._builtScale = collider.transform()->lossyScale();
    std::unique_ptr<btCollisionShape> shape = collider.CreateShape(collider._builtScale);
    shape->setUserPointer(&collider);
    compound->addChildShape(ChildTransform(actor, collider), shape.get());
    collider._childIndex = static_cast<int>(i);
    children.push_back(std::move(shape));
  }
  btCollisionShape* shape = compound.get();
  if (actor.colliders.empty()) {
    if (!actor.emptyShape) actor.emptyShape = std::make_unique<btEmptyShape>();
    shape = actor.emptyShape.get();
  }

  const btTransform pose = PoseOf(*actor.transform);
  if (!actor.object) {
    if (actor.kind == ActorKind::Trigger) {
      actor.object = std::make_unique<btCollisionObject>();
      actor.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                      btCollisionObject::CF_KINEMATIC_OBJECT);
      actor.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
      auto rigid = std::make_unique<btRigidBody>(info);
      if (actor.kind == ActorKind::Body) {
        rigid->setLinearVelocity(ToBullet(actor.body->_velocity));
        rigid->setAngularVelocity(ToBullet(actor.body->_angularVelocity));
      }
      actor.object = std::move(rigid);
    }
    actor.object->setUserPointer(&actor);
  }
  actor.object->setCollisionShape(shape);
  actor.compound = std::move(compound);
  actor.childShapes = std::move(children);
  actor.object->setWorldTransform(pose);
  if (btRigidBody* rigid = actor.rigid()) rigid->setInterpolationWorldTransform(pose);
  for (Collider* collider : actor.colliders) {
    collider->_friction = std::clamp(collider->_friction, 0.0f, 1.0f);
  }
  actor.object->setFriction(actor.colliders.empty() ? 0.5f : actor.colliders.front()->_friction);
  if (actor.kind == ActorKind::Body) ApplyBodySettings(actor);
  AddToWorld(actor);
  TakeMoves(actor);
}

void PhysicsWorld::ApplyBodySettings(Actor& actor) {
  btRigidBody& rigid = *actor.rigid();
  const RigidBody& body = *actor.body;
  int flags = rigid.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (body._isKinematic) {
    rigid.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    rigid.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rigid.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (actor.colliders.empty()) {
      // A body with no shape still turns: that of a small solid ball.
      inertia.setValue(0.1f * body._mass, 0.1f * body._mass, 0.1f * body._mass);
    } else {
      actor.compound->calculateLocalInertia(body._mass, inertia);
    }
    rigid.setCollisionFlags(flags);
    rigid.setMassProps(body._mass, inertia);
    if (rigid.getActivationState() == DISABLE_DEACTIVATION) {
      rigid.forceActivationState(ACTIVE_TAG);
    }
  }
  const int frozen = body._constraints;
  rigid.setLinearFactor(btVector3((frozen & kFreezePositionX) ? 0.0f : 1.0f,
                                  (frozen & kFreezePositionY) ? 0.0f : 1.0f,
                                  (frozen & kFreezePositionZ) ? 0.0f : 1.0f));
  rigid.setAngularFactor(btVector3((frozen & kFreezeRotationX) ? 0.0f : 1.0f,
                                   (frozen & kFreezeRotationY) ? 0.0f : 1.0f,
                                   (frozen & kFreezeRotationZ) ? 0.0f : 1.0f));
  // Drag slows a body by v / (1 + drag * dt) per step; the simulation's damping is a
  // fraction lost per second, so convert at the current step length.
  const float dt = Time::fixedDeltaTime();
  auto toDamping = [dt](float drag) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
  };
  rigid.setDamping(toDamping(body._drag), toDamping(body._angularDrag));
  _dampingStep = dt;
  if (body._useGravity) {
    rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(_dynamics->getGravity());
  } else {
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(btVector3(0.0f, 0.0f, 0.0f));
  }
  rigid.updateInertiaTensor();
  rigid.activate(true);
}

void PhysicsWorld::AddToWorld(Actor& actor) {
  if (actor.inWorld) return;
  InsertIntoWorld(actor);
  _jointsDirty = _jointsDirty || actor.kind == ActorKind::Body;
}

void PhysicsWorld::InsertIntoWorld(Actor& actor) {
  switch (actor.kind) {
    case ActorKind::Body: {
      const bool kinematic = actor.body->_isKinematic;
      const int group = kinematic ? kKinematicGroup : kDynamicGroup;
      int mask = kinematic ? kAll ^ kStaticGroup ^ kKinematicGroup : kAll;
      if (actor.colliders.empty()) mask = 0;
      _dynamics->addRigidBody(actor.rigid(), group, mask);
      break;
    }
    case ActorKind::Static:
      _dynamics->addRigidBody(actor.rigid(), kStaticGroup, kAll ^ kStaticGroup ^ kKinematicGroup);
      break;
    case ActorKind::Trigger:
      // A trigger without a body reports only bodies; one riding a body also statics.
      _dynamics->addCollisionObject(
          actor.object.get(), kTriggerGroup,
          actor.body ? kAll ^ kTriggerGroup : kAll ^ kTriggerGroup ^ kStaticGroup);
      break;
  }
  actor.inWorld = true;
}

void PhysicsWorld::RemoveFromWorld(Actor& actor) {
  if (actor.dormant) Restore(actor);
  if (!actor.inWorld) return;
  DropJointsOf(actor);
  if (btRigidBody* rigid = actor.rigid()) {
    _dynamics->removeRigidBody(rigid);
  } else {
    _dynamics->removeCollisionObject(actor.object.get());
  }
  actor.inWorld = false;
}

// ---------------------------------------------------------------------------------------
// Joints

void PhysicsWorld::DropJoint(ConfigurableJoint& joint) {
  if (!joint._constraint) return;
  for (btRigidBody* rigid :
       {&joint._constraint->getRigidBodyA(), &joint._constraint->getRigidBodyB()}) {
    if (auto* actor = static_cast<Actor*>(rigid->getUserPointer())) {
      EraseValue(actor->joints, &joint);
    }
  }
  if (joint._constraintInWorld) _dynamics->removeConstraint(joint._constraint.get());
  joint._constraintInWorld = false;
  joint._constraint.reset();
}

void PhysicsWorld::DropJointsOf(const Actor& actor) {
  if (actor.kind != ActorKind::Body) return;
  const std::vector<ConfigurableJoint*> joints = actor.joints;
  for (ConfigurableJoint* joint : joints) {
    DropJoint(*joint);
    joint->_dirty = true;
    _jointsDirty = true;
  }
}

void PhysicsWorld::RebuildJoint(ConfigurableJoint& joint) {
  DropJoint(joint);
  joint._dirty = false;
  RigidBody* own = joint.GetComponent<RigidBody>();
  RigidBody* other = joint.connectedBody();
  // A joint changed on a dormant body is built with the body back in the simulation.
  for (RigidBody* side : {own, other}) {
    if (side && side->_world == this && side->_actor && side->_actor->dormant) {
      Restore(*side->_actor);
      side->_actor->rigid()->activate(true);
    }
  }
  if (!own || own->_world != this || !own->_actor || !own->_actor->inWorld) {
    if (!own)
      Log::Error("ConfigurableJoint needs a RigidBody on its object: " +
                 joint.sceneObject()->name());
    return;
  }
  if (other && (other->_world != this || !other->_actor || !other->_actor->inWorld)) {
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
  auto constraint =
      std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, bodyB, frameA, frameB, RO_XYZ);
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

  _dynamics->addConstraint(constraint.get(), !joint._enableCollision);
  joint._constraintInWorld = true;
  own->_actor->joints.push_back(&joint);
  if (other) other->_actor->joints.push_back(&joint);
  // Pairs of the two bodies are rebuilt so that a collision switch takes effect at once.
  auto* pairs = _broadphase->getOverlappingPairCache();
  if (bodyA.getBroadphaseHandle())
    pairs->cleanProxyFromPairs(bodyA.getBroadphaseHandle(), _dispatcher.get());
  if (other && bodyB.getBroadphaseHandle()) {
    pairs->cleanProxyFromPairs(bodyB.getBroadphaseHandle(), _dispatcher.get());
  }
  bodyA.activate(true);
  if (other) bodyB.activate(true);
  joint._constraint = std::move(constraint);
}

// ---------------------------------------------------------------------------------------
// The step

void PhysicsWorld::Step() {
  Flush();
  if (_dampingStep != 0.0f && _dampingStep != Time::fixedDeltaTime()) {
    for (const auto& actor : _actors) {
      if (actor->kind != ActorKind::Body || (!actor->inWorld && !actor->dormant)) continue;
      ApplyBodySettings(*actor);
      // Settings do not wake a dormant body.
      if (actor->dormant) actor->rigid()->forceActivationState(ISLAND_SLEEPING);
    }
  }
  SyncFromTransforms();
  Flush();
  ApplyMoves();
  RestoreNearMovers();
  const auto& bodies = _dynamics->getNonStaticRigidBodies();
  for (int i = 0; i < bodies.size(); ++i) {
    auto* actor = static_cast<Actor*>(bodies[i]->getUserPointer());
    if (!actor || actor->kind != ActorKind::Body) continue;
    actor->stepVelocity = bodies[i]->getLinearVelocity();
    actor->stepAngularVelocity = bodies[i]->getAngularVelocity();
  }
  const float dt = Time::fixedDeltaTime();
  _dynamics->stepSimulation(dt, 0, dt);
  WriteBack();
  // Pairs first: a body leaving the simulation takes its contact manifolds with it.
  CollectPairs();
  RetireSleepers();
}

void PhysicsWorld::TakeMoves(Actor& actor) {
  TakeMove(*actor.transform, actor);
  for (Collider* collider : actor.colliders) {
    if (collider->transform() != actor.transform) TakeMove(*collider->transform(), actor);
  }
}

void PhysicsWorld::TakeMove(Transform& transform, const Actor& owner) {
  transform.TakeMove();
  if (_triggerActors == 0) return;
  // A trigger on the same transform is an actor of its own: taking the move for the
  // owner would leave it behind, so it follows now.
  for (const auto& component : transform.sceneObject()->components()) {
    auto* collider = dynamic_cast<Collider*>(component.get());
    if (collider && collider->_world == this && collider->_actor && collider->_actor != &owner &&
        collider->_actor->kind == ActorKind::Trigger && collider->_actor->transform == &transform) {
      PlaceActor(*collider->_actor);
    }
  }
}

void PhysicsWorld::Watch(Transform& transform) {
  if (transform.watcher() != this) transform.watcher(this);
}

void PhysicsWorld::RefreshWatch(Transform& transform) {
  if (transform.watcher() != this) return;
  SceneObject* object = transform.sceneObject();
  auto* body = object->GetComponent<RigidBody>();
  if (body && body->_world == this) return;
  for (const auto& component : object->components()) {
    auto* collider = dynamic_cast<Collider*>(component.get());
    if (collider && collider->_world == this) return;
  }
  transform.watcher(nullptr);
}

void PhysicsWorld::OnTransformMoved(Transform& moved) {
  _movedTransforms.push_back(moved.id());
}

void PhysicsWorld::SyncFromTransforms() {
  _movedScratch.clear();
  _movedScratch.swap(_movedTransforms);
  for (ObjectId id : _movedScratch) {
    // A transform taken since (by a write-back or a rebuild) is no longer queued.
    auto* moved = static_cast<Transform*>(Object::Resolve(id));
    if (!moved || moved->watcher() != this || !moved->moveQueued()) continue;
    moved->TakeMove();
    SyncMoved(*moved);
  }
}

void PhysicsWorld::SyncMoved(Transform& moved) {
  SceneObject* object = moved.sceneObject();
  if (auto* body = object->GetComponent<RigidBody>();
      body && body->_world == this && body->_actor && body->_actor->transform == &moved) {
    PlaceActor(*body->_actor);
  }
  for (const auto& component : object->components()) {
    auto* collider = dynamic_cast<Collider*>(component.get());
    if (!collider || collider->_world != this || !collider->_actor) continue;
    Actor& actor = *collider->_actor;
    if (actor.kind != ActorKind::Body && actor.transform == &moved) PlaceActor(actor);
    SyncCollider(*collider);
  }
}

void PhysicsWorld::PlaceActor(Actor& actor) {
  if (actor.dormant) Restore(actor);
  if (!actor.inWorld) return;
  // Dormant bodies under the old bounds and the new come back: the simulation decides
  // whether they wake (a moved body touching them does; a static one does not).
  if (const btBroadphaseProxy* proxy = actor.object->getBroadphaseHandle()) {
    RestoreOverlapping(proxy->m_aabbMin, proxy->m_aabbMax);
  }
  const btTransform pose = PoseOf(*actor.transform);
  actor.object->setWorldTransform(pose);
  if (btRigidBody* rigid = actor.rigid()) {
    rigid->setInterpolationWorldTransform(pose);
    if (actor.kind == ActorKind::Body) rigid->activate(true);
  }
  _dynamics->updateSingleAabb(actor.object.get());
  if (const btBroadphaseProxy* proxy = actor.object->getBroadphaseHandle()) {
    RestoreOverlapping(proxy->m_aabbMin, proxy->m_aabbMax);
  }
}

void PhysicsWorld::SyncCollider(Collider& collider) {
  Actor& actor = *collider._actor;
  Transform& own = *collider.transform();
  if (own.parent() != collider._resolvedParent) {
    ColliderChanged(collider);
  } else if (!VecEquals(own.lossyScale(), collider._builtScale)) {
    if (!actor.shapeDirty) {
      actor.shapeDirty = true;
      _dirtyActors.push_back(&actor);
    }
  } else if (&own != actor.transform && actor.compound && collider._childIndex >= 0) {
    if (actor.dormant) Restore(actor);
    actor.compound->updateChildTransform(collider._childIndex, ChildTransform(actor, collider),
                                         false);
    actor.compound->recalculateLocalAabb();
    if (actor.kind == ActorKind::Body) actor.object->activate(true);
    if (actor.inWorld) _dynamics->updateSingleAabb(actor.object.get());
  }
}

void PhysicsWorld::ApplyMoves() {
  for (Actor* actor : _movers) {
    actor->moving = false;
    if (actor->dormant) Restore(*actor);
    btRigidBody* rigid = actor->rigid();
    if (!rigid || !actor->inWorld) continue;
    btTransform target = rigid->getWorldTransform();
    if (actor->hasMovePosition) target.setOrigin(ToBullet(actor->movePosition));
    if (actor->hasMoveRotation) target.setRotation(ToBullet(actor->moveRotation));
    actor->hasMovePosition = actor->hasMoveRotation = false;
    // A kinematic body keeps its last pose as the start of the sweep, so the solver sees
    // its velocity; a dynamic one is placed.
    rigid->setWorldTransform(target);
    if (!rigid->isKinematicObject()) rigid->setInterpolationWorldTransform(target);
    rigid->activate(true);
    actor->moving = true;
  }
}

void PhysicsWorld::WriteBack() {
  const auto& bodies = _dynamics->getNonStaticRigidBodies();
  for (int i = 0; i < bodies.size(); ++i) {
    auto* actor = static_cast<Actor*>(bodies[i]->getUserPointer());
    if (!actor || actor->kind != ActorKind::Body) continue;
    const btRigidBody& rigid = *bodies[i];
    const bool write = rigid.isKinematicObject() ? actor->moving : rigid.isActive();
    if (!write) continue;
    const btTransform& pose = rigid.getWorldTransform();
    actor->transform->SetPositionAndRotation(ToVec3(pose.getOrigin()), ToQuat(pose.getRotation()));
    // The simulation's own pose is no move by code.
    TakeMoves(*actor);
  }
  for (Actor* actor : _movers) actor->moving = false;
  _movers.clear();
}

void PhysicsWorld::Teleport(RigidBody& body, const Vec3& position, const Quat& rotation) {
  Flush();
  Actor* actor = body._actor;
  if (actor && actor->dormant) Restore(*actor);
  if (actor && actor->inWorld) {
    if (const btBroadphaseProxy* proxy = actor->object->getBroadphaseHandle()) {
      RestoreOverlapping(proxy->m_aabbMin, proxy->m_aabbMax);
    }
  }
  body.transform()->SetPositionAndRotation(position, rotation);
  if (!actor || !actor->inWorld) return;
  const btTransform pose = PoseOf(*body.transform());
  btRigidBody& rigid = *actor->rigid();
  rigid.setWorldTransform(pose);
  rigid.setInterpolationWorldTransform(pose);
  rigid.activate(true);
  _dynamics->updateSingleAabb(&rigid);
  RestoreOverlapping(rigid.getBroadphaseHandle()->m_aabbMin,
                     rigid.getBroadphaseHandle()->m_aabbMax);
  // Only the body's own pose is applied; its child colliders follow in the next step.
  TakeMove(*actor->transform, *actor);
}

void PhysicsWorld::QueueMove(Actor& actor) {
  if (std::find(_movers.begin(), _movers.end(), &actor) == _movers.end()) _movers.push_back(&actor);
}

btRigidBody* PhysicsWorld::Simulated(const RigidBody& body) {
  Flush();
  Actor* actor = body._actor;
  return actor && (actor->inWorld || actor->dormant) ? actor->rigid() : nullptr;
}

btRigidBody* PhysicsWorld::Awake(const RigidBody& body) {
  Flush();
  Actor* actor = body._actor;
  if (actor && actor->dormant) Restore(*actor);
  return actor && actor->inWorld ? actor->rigid() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Queries

void PhysicsWorld::QueryColliders(const Bounds& box, const std::function<void(Collider&)>& visit) {
  Flush();
  struct Callback final : btBroadphaseAabbCallback {
    btVector3 min, max;
    const std::function<void(Collider&)>* visit = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const auto* actor = static_cast<const Actor*>(object->getUserPointer());
      if (actor) process(object, *actor);
      return true;
    }
    void process(const btCollisionObject* object, const Actor& actor) const {
      if (!object) object = actor.object.get();
      if (actor.kind == ActorKind::Trigger || !actor.compound) return;
      const btTransform& pose = object->getWorldTransform();
      for (std::size_t i = 0; i < actor.colliders.size(); ++i) {
        btVector3 low, high;
        actor.compound->getChildShape(static_cast<int>(i))
            ->getAabb(pose * actor.compound->getChildTransform(static_cast<int>(i)), low, high);
        if (TestAabbAgainstAabb2(low, high, min, max)) (*visit)(*actor.colliders[i]);
      }
    }
  };
  Callback callback;
  callback.min = ToBullet(box.min());
  callback.max = ToBullet(box.max());
  callback.visit = &visit;
  _broadphase->aabbTest(callback.min, callback.max, callback);
  if (_dormantCount == 0) return;
  // Dormant bodies answer as they sleep; a visit may wake one, so visit a copy.
  CollectDormant(callback.min, callback.max);
  const std::vector<Actor*> dormant = _dormantHits;
  for (Actor* actor : dormant) callback.process(nullptr, *actor);
}

}  // namespace platform
