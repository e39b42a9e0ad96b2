#pragma once
// Contact tracking of the physics world: touching pairs step by step, and the begin and
// end notifications they raise. Internal to platform/physics.
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/physics/Contact.h"
#include "platform/physics/internal/Actor.h"

class btCollisionDispatcher;
class btCollisionObject;
class btPersistentManifold;

namespace platform {
class Collider;
}  // namespace platform

namespace platform::physics {

class World;

class ContactTracker {
 public:
  explicit ContactTracker(World& world) : _world(world) {}

  /// During a step, for each pair of objects the broadphase found: a pair with a trigger
  /// gets a boolean overlap test per pair of colliders that anything hears (no contact
  /// points); returns false for a pair of real bodies, which the library's contact
  /// generation handles.
  bool TestTriggerPair(btCollisionDispatcher& dispatcher, const btCollisionObject& object0,
                       const btCollisionObject& object1);
  /// After a step: compares the touching pairs with the last step's and queues events.
  void CollectPairs();
  /// Delivers the queued events (PhysicsEvents phase), by collider registration.
  void DeliverEvents();
  /// Forgets the pairs and queued events of a collider leaving the world.
  void ForgetPairsOf(const Collider& collider);
  /// Moves the pairs of bodies that just went dormant onto those bodies.
  void HoldPairsOfDormant();
  /// Takes back pairs held by bodies that came back (void ones are dropped).
  void ResumePairs(std::vector<ColliderPair>& pairs);

 private:
  struct PendingEvent {
    ObjectId a;
    ObjectId b;
    bool trigger = false;
    bool begin = false;
    Contact contact;  // as seen from a (points, normal, velocity, impulse)
  };

  Contact MakeContact(const btPersistentManifold& manifold, Collider& self, Collider& other,
                      bool selfIsBody0) const;
  static bool PairOrder(const ColliderPair& x, const ColliderPair& y);
  /// The pair of two colliders, the one registered first as `a`; `first` is body 0.
  static ColliderPair MakePair(const Collider& first, const Collider& second, bool trigger);
  /// Whether any component would be told of the collider's trigger overlaps (once a step).
  bool HasTriggerListener(Collider& collider) const;

  World& _world;
  std::vector<ColliderPair> _triggerOverlaps;  // found by this step's trigger tests
  std::uint64_t _step = 1;                     // advances as each step's pairs are collected
  std::vector<ColliderPair> _pairs;            // sorted by (orderA, orderB, trigger)
  std::vector<ColliderPair> _scratchPairs;
  std::vector<ColliderPair> _heldOver;
  std::vector<PendingEvent> _events;
  std::vector<PendingEvent> _delivering;  // storage kept between deliveries
};

}  // namespace platform::physics
