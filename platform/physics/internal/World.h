#pragma once
// The rigid-body simulation behind PhysicsWorld, on Bullet. Internal to platform/physics.
// Its rooms: World (registration and structure in World.cpp; the step, pose sync and
// queries in WorldStep.cpp), the dormant set (DormantSet), contact tracking
// (ContactTracker) and joint building (JointBuilder), each with its own state.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Bounds.h"
#include "platform/physics/internal/Actor.h"
#include "platform/physics/internal/ContactTracker.h"
#include "platform/physics/internal/DormantSet.h"
#include "platform/physics/internal/JointBuilder.h"
#include "platform/physics/internal/PairCache.h"

namespace platform {
class Collider;
class ConfigurableJoint;
class PhysicsWorld;
class RigidBody;
}  // namespace platform

namespace platform::physics {

/// Owns the Bullet world of one PhysicsWorld and every actor in it. It watches the
/// transforms it simulates, so moves by code reach it without scanning.
class World final : private TransformWatcher {
 public:
  explicit World(PhysicsWorld& owner);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// One physics step: structure, moves by code, the solve, poses back, contacts, sleep.
  void Step();
  /// Delivers the notifications the last step collected.
  void DeliverEvents() { _contacts.DeliverEvents(); }

  Vec3 gravity() const;
  void gravity(const Vec3& value);
  void QueryColliders(const Bounds& box, const std::function<void(Collider&)>& visit);
  void Flush();
  int awakeBodyCount() const;
  int dormantBodyCount() const { return _dormant.count(); }

  void Add(Collider& collider);
  void Remove(Collider& collider);
  void ColliderChanged(Collider& collider);
  void Add(RigidBody& body);
  void Remove(RigidBody& body);
  void BodyChanged(RigidBody& body);
  void Add(ConfigurableJoint& joint) { _joints.Add(joint); }
  void Remove(ConfigurableJoint& joint) { _joints.Remove(joint); }
  void JointChanged(ConfigurableJoint& joint) { _joints.Changed(joint); }

  void Teleport(RigidBody& body, const Vec3& position, const Quat& rotation);
  void QueueMove(Actor& actor);
  /// The body's simulation object, current; a dormant body's as it sleeps (for reading).
  btRigidBody* Simulated(const RigidBody& body);
  /// As Simulated, but brings a dormant body back first (for changing its motion).
  btRigidBody* Awake(const RigidBody& body);

 private:
  friend class ContactTracker;
  friend class DormantSet;
  friend class JointBuilder;

  /// Whether `world` is the public world this simulation serves.
  bool Owns(const PhysicsWorld* world) const { return world == &_owner; }
  void ResolveCollider(Collider& collider);
  void DetachCollider(Collider& collider);
  /// Takes a body actor whose body is being destroyed out of the simulation for good,
  /// without waking it; it stays out (and unbuilt) until the body's removal drops it.
  void Vacate(Actor& actor);
  Actor& CreateActor(ActorKind kind, RigidBody* body, Transform* transform);
  void DestroyActor(Actor& actor);
  /// Files a trigger actor under the actor of the body it rides on (see Actor::riders).
  void Rehost(Actor& trigger);
  void MarkShapeDirty(Actor& actor);
  void RebuildShape(Actor& actor);
  /// Gives the shape of `collider` its new scale in place (a body's mass and inertia
  /// follow); false when only a rebuild will do.
  bool ReshapeChild(Actor& actor, Collider& collider);
  /// Before a step: empties the contact manifolds of actors reshaped since the last.
  void ForgetReshapedContacts();
  void ApplyBodySettings(Actor& actor);
  void AddToWorld(Actor& actor);
  void InsertIntoWorld(Actor& actor);
  void RemoveFromWorld(Actor& actor);
  void OnTransformMoved(Transform& moved) override;
  void Watch(Transform& transform);
  void RefreshWatch(Transform& transform);
  void SyncFromTransforms();
  void SyncMoved(Transform& moved);
  void PlaceActor(Actor& actor);
  void SyncCollider(Collider& collider);
  void ApplyMoves();
  void WriteBack();
  void TakeMoves(Actor& actor);
  void TakeMove(Transform& transform, const Actor& owner);
  btTransform ChildTransform(const Actor& actor, Collider& collider) const;
  RigidBody* FindBody(Collider& collider) const;
  static bool ChildPairCollides(const btCollisionShape* a, const btCollisionShape* b);

  PhysicsWorld& _owner;
  std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
  std::unique_ptr<btCollisionDispatcher> _dispatcher;
  std::unique_ptr<PairCache> _pairs;  // outlives the broadphase that uses it
  std::unique_ptr<btBroadphaseInterface> _broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
  std::unique_ptr<btDiscreteDynamicsWorld> _dynamics;

  std::vector<std::unique_ptr<Actor>> _actors;
  std::vector<Collider*> _pendingColliders;
  std::vector<Actor*> _dirtyActors;
  std::vector<Actor*> _movers;
  std::vector<Actor*> _reshapedActors;
  std::vector<Actor*> _triggerActors;
  // How many trigger actors sit on each transform (a body's move takes them along).
  std::unordered_map<const Transform*, int> _triggerTransforms;
  float _dampingStep = 0.0f;

  std::uint64_t _registrations = 0;
  std::vector<ObjectId> _movedTransforms;
  std::vector<ObjectId> _movedScratch;

  JointBuilder _joints{*this};
  DormantSet _dormant{*this};
  ContactTracker _contacts{*this};
};

}  // namespace platform::physics
