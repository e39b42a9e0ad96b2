#pragma once
// Contact tracking of the physics world: touching pairs step by step, and the begin and
// end notifications they raise. Internal to platform/physics.
#include <vector>

#include "platform/core/Object.h"
#include "platform/physics/Contact.h"
#include "platform/physics/internal/Actor.h"

class btPersistentManifold;

namespace platform {
class Collider;
}  // namespace platform

namespace platform::physics {

class World;

class ContactTracker {
 public:
  explicit ContactTracker(World& world) : _world(world) {}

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

  World& _world;
  std::vector<ColliderPair> _pairs;  // sorted by (orderA, orderB, trigger)
  std::vector<ColliderPair> _scratchPairs;
  std::vector<ColliderPair> _heldOver;
  std::vector<PendingEvent> _events;
  std::vector<PendingEvent> _delivering;  // storage kept between deliveries
};

}  // namespace platform::physics
