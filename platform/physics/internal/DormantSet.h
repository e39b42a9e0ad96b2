#pragma once
// The dormant set of the physics world: sleeping bodies held out of the simulation.
// Internal to platform/physics.
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <LinearMath/btVector3.h>

namespace platform::physics {

struct Actor;
class World;

class DormantSet {
 public:
  explicit DormantSet(World& world) : _world(world) {}

  int count() const { return _count; }
  /// After a step: bodies that fell asleep, and may, leave the simulation.
  void RetireSleepers();
  /// Brings `actor` back as it slept, with what it is tied to.
  void Restore(Actor& actor);
  /// Drops dormant `actor` for good (it is being destroyed): nothing comes back.
  void Forget(Actor& actor);
  /// Brings back every dormant body whose bounds overlap the box.
  void RestoreOverlapping(const btVector3& min, const btVector3& max);
  /// Before a step: brings back dormant bodies an awake or moving body may reach.
  void RestoreNearMovers();
  /// The dormant bodies whose bounds overlap the box (valid until the next call).
  const std::vector<Actor*>& Collect(const btVector3& min, const btVector3& max);

 private:
  bool OverlapsForeignTrigger(const Actor& actor) const;

  World& _world;
  btDbvt _tree;
  int _count = 0;
  std::vector<Actor*> _hits;
  std::vector<Actor*> _sleepers;
};

}  // namespace platform::physics
