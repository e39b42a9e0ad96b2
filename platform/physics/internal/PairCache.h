#pragma once
// The broadphase's pair cache of the physics world. Internal to platform/physics.
#include <unordered_map>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace platform::physics {

/// The library's hashed pair cache, plus a list of partners per proxy. The library
/// finds the pairs of a leaving proxy by walking every pair, so taking thousands of
/// bodies out of the world (a field falling asleep, a field torn down) is quadratic;
/// here a proxy's own pairs are looked up, and cleaned or removed in the order the
/// library's walk would meet them, so the pair array ends up exactly as it would.
class PairCache final : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0,
                                       btBroadphaseProxy* proxy1) override;
  void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                              btDispatcher* dispatcher) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                             btDispatcher* dispatcher) override;

 private:
  struct Partners {
    std::vector<btBroadphaseProxy*> list;
    // Where each partner sits in `list`, kept only for a long list (a ground under a
    // whole field), whose partners would otherwise be searched one by one.
    std::unordered_map<const btBroadphaseProxy*, std::size_t> places;
  };

  /// The pairs of `proxy`, in the order of the pair array.
  const std::vector<btBroadphasePair*>& PairsInArrayOrder(btBroadphaseProxy* proxy);
  void Note(btBroadphaseProxy* proxy, btBroadphaseProxy* partner);
  void Forget(const btBroadphaseProxy* proxy, const btBroadphaseProxy* partner);

  // Emptied lists stay while their proxy lives, so one that pairs again reuses them.
  std::unordered_map<const btBroadphaseProxy*, Partners> _partners;
  std::vector<btBroadphasePair*> _found;
};

}  // namespace platform::physics
