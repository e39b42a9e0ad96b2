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

template <class T>
void EraseValue(std::vector<T>& list, const T& value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

btTransform PoseOf(const Transform& transform) {
  return ToBullet(transform.position(), transform.rotation());
}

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
  EraseValue(_pendingColliders, &collider);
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
  EraseValue(actor->colliders, &collider);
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

// ---------------------------------------------------------------------------------------
// The step

void World::Step() {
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
  _dormant.RestoreNearMovers();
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
  _contacts.CollectPairs();
  _dormant.RetireSleepers();
}

void World::TakeMoves(Actor& actor) {
  TakeMove(*actor.transform, actor);
  for (Collider* collider : actor.colliders) {
    if (collider->transform() != actor.transform) TakeMove(*collider->transform(), actor);
  }
}

void World::TakeMove(Transform& transform, const Actor& owner) {
  transform.TakeMove();
  if (_triggerActors == 0) return;
  // A trigger on the same transform is an actor of its own: taking the move for the
  // owner would leave it behind, so it follows now.
  for (const auto& component : transform.sceneObject()->components()) {
    auto* collider = dynamic_cast<Collider*>(component.get());
    if (collider && collider->_world == &_owner && collider->_actor && collider->_actor != &owner &&
        collider->_actor->kind == ActorKind::Trigger && collider->_actor->transform == &transform) {
      PlaceActor(*collider->_actor);
    }
  }
}

void World::Watch(Transform& transform) {
  if (transform.watcher() != this) transform.watcher(this);
}

void World::RefreshWatch(Transform& transform) {
  if (transform.watcher() != this) return;
  SceneObject* object = transform.sceneObject();
  auto* body = object->GetComponent<RigidBody>();
  if (body && body->_world == &_owner) return;
  for (const auto& component : object->components()) {
    auto* collider = dynamic_cast<Collider*>(component.get());
    if (collider && collider->_world == &_owner) return;
  }
  transform.watcher(nullptr);
}

void World::OnTransformMoved(Transform& moved) {
  _movedTransforms.push_back(moved.id());
}

void World::SyncFromTransforms() {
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

void World::SyncMoved(Transform& moved) {
  SceneObject* object = moved.sceneObject();
  if (auto* body = object->GetComponent<RigidBody>();
      body && body->_world == &_owner && body->_actor && body->_actor->transform == &moved) {
    PlaceActor(*body->_actor);
  }
  for (const auto& component : object->components()) {
    auto* collider = dynamic_cast<Collider*>(component.get());
    if (!collider || collider->_world != &_owner || !collider->_actor) continue;
    Actor& actor = *collider->_actor;
    if (actor.kind != ActorKind::Body && actor.transform == &moved) PlaceActor(actor);
    SyncCollider(*collider);
  }
}

void World::PlaceActor(Actor& actor) {
  if (actor.dormant) _dormant.Restore(actor);
  if (!actor.inWorld) return;
  // Dormant bodies under the old bounds and the new come back: the simulation decides
  // whether they wake (a moved body touching them does; a static one does not).
  if (const btBroadphaseProxy* proxy = actor.object->getBroadphaseHandle()) {
    _dormant.RestoreOverlapping(proxy->m_aabbMin, proxy->m_aabbMax);
  }
  const btTransform pose = PoseOf(*actor.transform);
  actor.object->setWorldTransform(pose);
  if (btRigidBody* rigid = actor.rigid()) {
    rigid->setInterpolationWorldTransform(pose);
    if (actor.kind == ActorKind::Body) rigid->activate(true);
  }
  _dynamics->updateSingleAabb(actor.object.get());
  if (const btBroadphaseProxy* proxy = actor.object->getBroadphaseHandle()) {
    _dormant.RestoreOverlapping(proxy->m_aabbMin, proxy->m_aabbMax);
  }
}

void World::SyncCollider(Collider& collider) {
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
    if (actor.dormant) _dormant.Restore(actor);
    actor.compound->updateChildTransform(collider._childIndex, ChildTransform(actor, collider),
                                         false);
    actor.compound->recalculateLocalAabb();
    if (actor.kind == ActorKind::Body) actor.object->activate(true);
    if (actor.inWorld) _dynamics->updateSingleAabb(actor.object.get());
  }
}

void World::ApplyMoves() {
  for (Actor* actor : _movers) {
    actor->moving = false;
    if (actor->dormant) _dormant.Restore(*actor);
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

void World::WriteBack() {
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

void World::Teleport(RigidBody& body, const Vec3& position, const Quat& rotation) {
  Flush();
  Actor* actor = body._actor;
  if (actor && actor->dormant) _dormant.Restore(*actor);
  if (actor && actor->inWorld) {
    if (const btBroadphaseProxy* proxy = actor->object->getBroadphaseHandle()) {
      _dormant.RestoreOverlapping(proxy->m_aabbMin, proxy->m_aabbMax);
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
  _dormant.RestoreOverlapping(rigid.getBroadphaseHandle()->m_aabbMin,
                              rigid.getBroadphaseHandle()->m_aabbMax);
  // Only the body's own pose is applied; its child colliders follow in the next step.
  TakeMove(*actor->transform, *actor);
}

void World::QueueMove(Actor& actor) {
  if (std::find(_movers.begin(), _movers.end(), &actor) == _movers.end()) _movers.push_back(&actor);
}

btRigidBody* World::Simulated(const RigidBody& body) {
  Flush();
  Actor* actor = body._actor;
  return actor && (actor->inWorld || actor->dormant) ? actor->rigid() : nullptr;
}

btRigidBody* World::Awake(const RigidBody& body) {
  Flush();
  Actor* actor = body._actor;
  if (actor && actor->dormant) _dormant.Restore(*actor);
  return actor && actor->inWorld ? actor->rigid() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Queries

void World::QueryColliders(const Bounds& box, const std::function<void(Collider&)>& visit) {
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
  if (_dormant.count() == 0) return;
  // Dormant bodies answer as they sleep; a visit may wake one, so visit a copy.
  const std::vector<Actor*> dormant = _dormant.Collect(callback.min, callback.max);
  for (Actor* actor : dormant) callback.process(nullptr, *actor);
}

}  // namespace platform::physics
