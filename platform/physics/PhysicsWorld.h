#pragma once
// The rigid-body world of one engine, on Bullet. Sections of PhysicsWorld.cpp:
// construction, registration, structure (Flush), the step and pose sync, queries.
// Contact and trigger bookkeeping lives in PhysicsContacts.cpp.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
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
/// delivers the trigger and contact notifications collected in that step. Sleeping
/// bodies are neither refreshed nor written back.
class PhysicsWorld final : public EngineSystem {
 public:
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
  /// Makes sure a body's simulation object exists and is current.
  btRigidBody* Simulated(const RigidBody& body);

 private:
  struct Pair {
    ObjectId a;  // the lower id of the two colliders
    ObjectId b;
    bool trigger = false;
    // Valid only while the step that found the pair is collected.
    const btPersistentManifold* manifold = nullptr;
    bool aIsBody0 = true;
  };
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
  void SyncFromTransforms();
  void SyncChildren(physics::Actor& actor);
  void ApplyMoves();
  void WriteBack();
  void RecordVersions(physics::Actor& actor);
  btTransform ChildTransform(const physics::Actor& actor, Collider& collider) const;
  RigidBody* FindBody(Collider& collider) const;
  void DeliverTrigger(Collider& self, Collider& other, bool enter);
  void DeliverContact(Collider& self, const Contact& contact, bool begin);
  static bool ChildPairCollides(const btCollisionShape* a, const btCollisionShape* b);

  // Contacts (PhysicsContacts.cpp).
  void CollectPairs();
  void DeliverEvents();
  void ForgetPairsOf(const Collider& collider);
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
  bool _jointsDirty = false;
  float _dampingStep = 0.0f;

  std::vector<Pair> _pairs;  // sorted by (a, b)
  std::vector<Pair> _scratchPairs;
  std::vector<PendingEvent> _events;
};

}  // namespace platform
