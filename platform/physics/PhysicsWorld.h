#pragma once
// The rigid-body world of one engine, on Bullet. Sections of PhysicsWorld.cpp:
// construction, registration, structure (Flush), the step and pose sync, queries.
// Contact and trigger bookkeeping lives in PhysicsContacts.cpp, the dormant set (sleeping
// bodies held out of the simulation) in PhysicsDormant.cpp.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Bounds.h"
#include "platform/physics/Actor.h"
#include "platform/physics/Contact.h"
#include "platform/physics/PhysicsLayers.h"

namespace platform {

class Engine;
class Collider;
class RigidBody;
class ConfigurableJoint;

/// The physics system of one engine (get it with Engine::GetSystem<PhysicsWorld>()).
/// In FramePhase::PhysicsStep it applies structural changes (colliders, bodies and
/// joints added, removed or re-parented), pushes transforms moved by code and pending
/// move-position/rotation to the simulation, steps once by Time::fixedDeltaTime() and
/// writes the poses of awake bodies back to their transforms. In PhysicsEvents it
/// delivers the trigger and contact notifications collected in that step, ordered by
/// the colliders' registration (the first registered side of a pair hears first).
/// It watches the transforms it simulates (TransformWatcher), so it learns of moves by
/// code without scanning. A body that falls asleep leaves the simulation with its
/// joints (it is dormant, costing nothing per step) and comes back, as it slept, when
/// an awake or moved body, a trigger or a code move overlaps its bounds, or when code
/// calls a method of the body that changes its motion.
class PhysicsWorld final : public EngineSystem, private TransformWatcher {
 public:
  static constexpr SystemRank kRank = SystemRank::Physics;
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void OnPhase(FramePhase phase) override;

  PhysicsLayers& layers() { return _layers; }
  const PhysicsLayers& layers() const { return _layers; }
  Vec3 gravity() const;
  void gravity(const Vec3& value);

  /// Calls `visit` for every enabled, non-trigger collider whose world box (as the
  /// simulation holds it) overlaps `box`. `visit` must not add or remove colliders.
  void QueryColliders(const Bounds& box, const std::function<void(Collider&)>& visit);
  /// Applies pending structural changes now (before queries that must see them).
  void Flush();

  /// Number of simulated bodies that are awake (tests and statistics).
  int awakeBodyCount() const;
  /// Number of bodies held out of the simulation while asleep (tests and statistics).
  int dormantBodyCount() const { return _dormantCount; }
  btDiscreteDynamicsWorld& bulletWorld() { return *_dynamics; }

  // Registration, called by the components from their enable and disable hooks.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void ColliderChanged(Collider& collider);
  void Add(RigidBody& body);
  void Remove(RigidBody& body);
  void BodyChanged(RigidBody& body);
  void Add(ConfigurableJoint& joint);
  void Remove(ConfigurableJoint& joint);
  void JointChanged(ConfigurableJoint& joint);

  /// Teleports a body now (RigidBody::position/rotation).
  void Teleport(RigidBody& body, const Vec3& position, const Quat& rotation);
  /// Queues a body's move-position/rotation for the next step.
  void QueueMove(physics::Actor& actor);
  /// Makes sure a body's simulation object exists and is current; a dormant body's is
  /// returned as it sleeps (for reading).
  btRigidBody* Simulated(const RigidBody& body);
  /// As Simulated, but brings a dormant body back into the simulation first (for
  /// changing its motion; the caller wakes it).
  btRigidBody* Awake(const RigidBody& body);

 private:
  using Pair = physics::ColliderPair;
  struct PendingEvent {
    ObjectId a;
    ObjectId b;
    bool trigger = false;
    bool begin = false;
    Contact contact;  // as seen from a (points, normal, velocity, impulse)
  };

  void Step();
  void ResolveCollider(Collider& collider);
  void DetachCollider(Collider& collider);
  physics::Actor& CreateActor(physics::ActorKind kind, RigidBody* body, Transform* transform);
  void DestroyActor(physics::Actor& actor);
  void RebuildShape(physics::Actor& actor);
  void ApplyBodySettings(physics::Actor& actor);
  void AddToWorld(physics::Actor& actor);
  void RemoveFromWorld(physics::Actor& actor);
  void RebuildJoint(ConfigurableJoint& joint);
  void DropJoint(ConfigurableJoint& joint);
  void DropJointsOf(const physics::Actor& actor);
  void InsertIntoWorld(physics::Actor& actor);
  void OnTransformMoved(Transform& moved) override;
  void Watch(Transform& transform);
  void RefreshWatch(Transform& transform);
  void SyncFromTransforms();
  void SyncMoved(Transform& moved);
  void PlaceActor(physics::Actor& actor);
  void SyncCollider(Collider& collider);
  void ApplyMoves();
  void WriteBack();
  void TakeMoves(physics::Actor& actor);
  void TakeMove(Transform& transform, const physics::Actor& owner);
  btTransform ChildTransform(const physics::Actor& actor, Collider& collider) const;
  RigidBody* FindBody(Collider& collider) const;
  void DeliverTrigger(Collider& self, Collider& other, bool enter);
  void DeliverContact(Collider& self, const Contact& contact, bool begin);
  static bool ChildPairCollides(const btCollisionShape* a, const btCollisionShape* b);

  // The dormant set (PhysicsDormant.cpp).
  void RetireSleepers();
  bool OverlapsForeignTrigger(const physics::Actor& actor) const;
  void Restore(physics::Actor& actor);
  void RestoreOverlapping(const btVector3& min, const btVector3& max);
  void RestoreNearMovers();
  void CollectDormant(const btVector3& min, const btVector3& max);
  static bool PairOrder(const Pair& x, const Pair& y);
  static physics::Actor* OtherSide(const ConfigurableJoint& joint, const physics::Actor& actor);

  // Contacts (PhysicsContacts.cpp).
  void CollectPairs();
  void DeliverEvents();
  void ForgetPairsOf(const Collider& collider);
  void HoldPairsOfDormant();
  void ResumePairs(std::vector<Pair>& pairs);
  Contact MakeContact(const btPersistentManifold& manifold, Collider& self, Collider& other,
                      bool selfIsBody0) const;

  Engine& _engine;
  PhysicsLayers _layers;
  std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
  std::unique_ptr<btCollisionDispatcher> _dispatcher;
  std::unique_ptr<btBroadphaseInterface> _broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
  std::unique_ptr<btDiscreteDynamicsWorld> _dynamics;

  std::vector<std::unique_ptr<physics::Actor>> _actors;
  std::vector<Collider*> _pendingColliders;
  std::vector<physics::Actor*> _dirtyActors;
  std::vector<physics::Actor*> _movers;
  std::vector<ConfigurableJoint*> _joints;
  int _triggerActors = 0;
  bool _jointsDirty = false;
  float _dampingStep = 0.0f;

  std::uint64_t _registrations = 0;
  std::vector<ObjectId> _movedTransforms;
  std::vector<ObjectId> _movedScratch;

  btDbvt _dormantTree;
  int _dormantCount = 0;
  std::vector<physics::Actor*> _dormantHits;
  std::vector<physics::Actor*> _sleepers;

  std::vector<Pair> _pairs;  // sorted by (orderA, orderB, trigger)
  std::vector<Pair> _scratchPairs;
  std::vector<Pair> _heldOver;
  std::vector<PendingEvent> _events;
};

}  // namespace platform
