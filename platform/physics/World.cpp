// The simulation of one physics world: construction, registration of colliders, bodies
// and joints, and the structure they form (compound shapes, body settings, membership of
// the Bullet world). The step lives in WorldStep.cpp, the other rooms in their own files.
#include "platform/physics/internal/World.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/BulletConvert.h"

namespace platform::physics {

namespace {

constexpr int kAll = btBroadphaseProxy::AllFilter;
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;

std::unique_ptr<btCollisionShape> MakeShape(const ColliderGeometry& geometry) {
  switch (geometry.kind) {
    case ColliderGeometry::Kind::Box:
      // Boxes keep their corners sharp: the margin is taken from inside the box.
      return std::make_unique<btBoxShape>(ToBullet(geometry.halfExtents));
    case ColliderGeometry::Kind::Sphere:
      return std::make_unique<btSphereShape>(geometry.radius);
    case ColliderGeometry::Kind::Capsule:
      break;
  }
  const float height = 2.0f * geometry.halfHeight;
  switch (geometry.axis) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(geometry.radius, height);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(geometry.radius, height);
    default:
      return std::make_unique<btCapsuleShape>(geometry.radius, height);
  }
}

// Every shape is a compound, so these two process-wide hooks see every pair of
// colliders; they find each collider's world through the collider, so one setting
// serves every world.
void InstallLayerHooks(bool (*collides)(const btCollisionShape*, const btCollisionShape*)) {
  static std::once_flag installed;
  std::call_once(installed, [collides] {
    gCompoundChildShapePairCallback = collides;
    gCompoundCompoundChildShapePairCallback = collides;
  });
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Construction

World::World(PhysicsWorld& owner) : _owner(owner) {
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
  // The layer matrix applies per collider: a body's colliders may sit on different layers.
  InstallLayerHooks(&World::ChildPairCollides);
}

World::~World() {
  _joints.ReleaseAll();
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

Vec3 World::gravity() const {
  return ToVec3(_dynamics->getGravity());
}

void World::gravity(const Vec3& value) {
  _dynamics->setGravity(ToBullet(value));
  // The world's own setter skips sleeping bodies; dormant ones come back to feel it.
  for (std::size_t i = 0; i < _actors.size(); ++i) {
    Actor* actor = _actors[i].get();
    if (actor->kind != ActorKind::Body || !actor->body->useGravity()) continue;
    if (actor->dormant) _dormant.Restore(*actor);
    if (btRigidBody* rigid = actor->rigid()) {
      rigid->setGravity(ToBullet(value));
      rigid->activate();
    }
  }
}

int World::awakeBodyCount() const {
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

bool World::ChildPairCollides(const btCollisionShape* a, const btCollisionShape* b) {
  const auto* first = static_cast<const Collider*>(a->getUserPointer());
  const auto* second = static_cast<const Collider*>(b->getUserPointer());
  if (!first || !second || !first->_world) return true;
  return first->_world->layers().Collides(first->sceneObject()->layer(),
                                          second->sceneObject()->layer());
}

// ---------------------------------------------------------------------------------------
// Registration. Changes are queued and applied by Flush, so that a burst of edits (a
// template brought to life, a head re-parented) rebuilds each body once.

void World::Add(Collider& collider) {
  collider._world = &_owner;
  collider._registration = ++_registrations;
  Watch(*collider.transform());
  _pendingColliders.push_back(&collider);
}

void World::Remove(Collider& collider) {
  // A changed registration also voids the contacts dormant bodies hold with it.
  collider._registration = 0;
  _contacts.ForgetPairsOf(collider);
  std::erase(_pendingColliders, &collider);
  DetachCollider(collider);
  collider._world = nullptr;
  RefreshWatch(*collider.transform());
}

void World::ColliderChanged(Collider& collider) {
  if (std::find(_pendingColliders.begin(), _pendingColliders.end(), &collider) ==
      _pendingColliders.end()) {
    _pendingColliders.push_back(&collider);
  }
}

void World::Add(RigidBody& body) {
  body._world = &_owner;
  Actor& actor = CreateActor(ActorKind::Body, &body, body.transform());
  body._actor = &actor;
  Watch(*body.transform());
  // Colliders below the new body (and triggers riding on an outer body) move to it.
  std::vector<Collider*> colliders;
  body.sceneObject()->GetComponentsInChildren(colliders, true);
  for (Collider* collider : colliders) {
    if (collider->_world == &_owner) ColliderChanged(*collider);
  }
  _joints.BodyChanged(body, false);
}

void World::Remove(RigidBody& body) {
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
  _joints.BodyChanged(body, true);
  DestroyActor(*actor);
  body._actor = nullptr;
  body._world = nullptr;
  RefreshWatch(*body.transform());
}

void World::BodyChanged(RigidBody& body) {
  if (Actor* actor = body._actor; actor && !actor->shapeDirty) {
    actor->shapeDirty = true;
    _dirtyActors.push_back(actor);
  }
}

// ---------------------------------------------------------------------------------------
// Structure

void World::Flush() {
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
  _joints.RebuildDirty();
}

RigidBody* World::FindBody(Collider& collider) const {
  for (Transform* node = collider.transform(); node; node = node->parent()) {
    auto* body = node->sceneObject()->GetComponent<RigidBody>();
    if (body && body->_world == &_owner && body->_actor) return body;
  }
  return nullptr;
}

void World::ResolveCollider(Collider& collider) {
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

void World::DetachCollider(Collider& collider) {
  Actor* actor = collider._actor;
  if (!actor) return;
  collider._actor = nullptr;
  collider._childIndex = -1;
  std::erase(actor->colliders, &collider);
  if (actor->kind != ActorKind::Body && actor->colliders.empty()) {
    DestroyActor(*actor);
    return;
  }
  // The collider leaves the compound at once: its shape may die with it.
  RebuildShape(*actor);
}

Actor& World::CreateActor(ActorKind kind, RigidBody* body, Transform* transform) {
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

void World::DestroyActor(Actor& actor) {
  RemoveFromWorld(actor);
  if (actor.kind == ActorKind::Trigger) --_triggerActors;
  std::erase(_dirtyActors, &actor);
  std::erase(_movers, &actor);
  for (Collider* collider : actor.colliders) collider->_actor = nullptr;
  const std::size_t slot = actor.slot;
  if (slot != _actors.size() - 1) {
    std::swap(_actors[slot], _actors.back());
    _actors[slot]->slot = slot;
  }
  _actors.pop_back();
}

btTransform World::ChildTransform(const Actor& actor, Collider& collider) const {
  const Transform& own = *collider.transform();
  const Vec3 center = own.TransformPoint(collider._center);
  return PoseOf(*actor.transform).inverse() * ToBullet(center, own.rotation());
}

void World::RebuildShape(Actor& actor) {
  actor.shapeDirty = false;
  if (actor.dormant) _dormant.Restore(actor);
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
    std::unique_ptr<btCollisionShape> shape =
        MakeShape(collider.ShapeGeometry(collider._builtScale));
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

void World::ApplyBodySettings(Actor& actor) {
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

void World::AddToWorld(Actor& actor) {
  if (actor.inWorld) return;
  InsertIntoWorld(actor);
  if (actor.kind == ActorKind::Body) _joints.MarkDirty();
}

void World::InsertIntoWorld(Actor& actor) {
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

void World::RemoveFromWorld(Actor& actor) {
  if (actor.dormant) _dormant.Restore(actor);
  if (!actor.inWorld) return;
  _joints.DropJointsOf(actor);
  if (btRigidBody* rigid = actor.rigid()) {
    _dynamics->removeRigidBody(rigid);
  } else {
    _dynamics->removeCollisionObject(actor.object.get());
  }
  actor.inWorld = false;
}

}  // namespace platform::physics
