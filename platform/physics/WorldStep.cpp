// The step of the physics world and the syncing of poses around it: transforms moved
// by code go into the simulation before the solve, simulated poses come back after it;
// and the queries that read the simulation between steps.
#include <algorithm>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeCast.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/internal/BulletConvert.h"
#include "platform/physics/internal/World.h"

namespace platform::physics {

namespace {

RigidBody* BodyOf(const SceneObject& object) {
  for (const auto& component : object.components()) {
    if (auto* body = TypeCast<RigidBody>(component.get())) return body;
  }
  return nullptr;
}

}  // namespace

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
  ForgetReshapedContacts();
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
  if (_triggerActors.empty() || !_triggerTransforms.contains(&transform)) return;
  // A trigger on the same transform is an actor of its own: taking the move for the
  // owner would leave it behind, so it follows now.
  for (const auto& component : transform.sceneObject()->components()) {
    auto* collider = TypeCast<Collider>(component.get());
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
  // A dying object's transform goes with it; a move it makes meanwhile is queued by id,
  // which reads stale at the next step.
  if (object->IsDestroying()) return;
  RigidBody* body = BodyOf(*object);
  if (body && body->_world == &_owner) return;
  for (const auto& component : object->components()) {
    auto* collider = TypeCast<Collider>(component.get());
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
  if (RigidBody* body = BodyOf(*object);
      body && body->_world == &_owner && body->_actor && body->_actor->transform == &moved) {
    PlaceActor(*body->_actor);
  }
  for (const auto& component : object->components()) {
    auto* collider = TypeCast<Collider>(component.get());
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
    if (!ReshapeChild(actor, collider) && !actor.shapeDirty) {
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
