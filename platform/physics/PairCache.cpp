/*
 * Extends Bullet's hashed pair cache with a list of partners for each proxy, so that cleaning or
 * removing one proxy's pairs looks up just those pairs instead of walking the whole array. Adding
 * and removing a pair update the lists of both its proxies, which must stay in step with the base
 * class. Long lists also map each partner to its index.
 */
#include "platform/physics/internal/PairCache.h"

#include <algorithm>

namespace platform::physics {

namespace {

// Lists longer than this keep the places of their partners.
constexpr std::size_t kPlacesFrom = 32;

}  // namespace

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0,
                                                btBroadphaseProxy* proxy1) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
  // The base class also returns a pair that already exists; only a grown count means a new one.
  // Without this test a partner would be listed twice.
  if (pair && getNumOverlappingPairs() > before) {
    Note(proxy0, proxy1);
    Note(proxy1, proxy0);
  }
  return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                       btDispatcher* dispatcher) {
  Forget(proxy0, proxy1);
  Forget(proxy1, proxy0);
  return btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  for (btBroadphasePair* pair : PairsInArrayOrder(proxy)) cleanOverlappingPair(*pair, dispatcher);
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                      btDispatcher* dispatcher) {
  // The library's walk removes the pair at the lowest place first; the last pair then
  // moves into that place, and the walk looks at it next.
  for (;;) {
    // Fetched again on each turn, because a removal moves another pair in the array and leaves
    // earlier pointers stale.
    const std::vector<btBroadphasePair*>& pairs = PairsInArrayOrder(proxy);
    if (pairs.empty()) break;
    const btBroadphasePair& first = *pairs.front();
    removeOverlappingPair(first.m_pProxy0, first.m_pProxy1, dispatcher);
  }
  // The proxy is going (the broadphase calls this as it destroys one).
  _partners.erase(proxy);
}

const std::vector<btBroadphasePair*>& PairCache::PairsInArrayOrder(btBroadphaseProxy* proxy) {
  _found.clear();
  const auto partners = _partners.find(proxy);
  if (partners == _partners.end()) return _found;
  for (btBroadphaseProxy* partner : partners->second.list) {
    if (btBroadphasePair* pair = findPair(proxy, partner)) _found.push_back(pair);
  }
  // The pairs sit in one contiguous array, so address order is index order, whatever order the
  // partners were noted in. The result is shared scratch, valid until the next call.
  std::sort(_found.begin(), _found.end());
  return _found;
}

void PairCache::Note(btBroadphaseProxy* proxy, btBroadphaseProxy* partner) {
  Partners& partners = _partners[proxy];
  partners.list.push_back(partner);
  // The map stays empty up to 32 partners; the 33rd fills it for the whole list, and later ones
  // add a single entry.
  if (!partners.places.empty()) {
    partners.places[partner] = partners.list.size() - 1;
  } else if (partners.list.size() > kPlacesFrom) {
    for (std::size_t i = 0; i < partners.list.size(); ++i) partners.places[partners.list[i]] = i;
  }
}

void PairCache::Forget(const btBroadphaseProxy* proxy, const btBroadphaseProxy* partner) {
  const auto found = _partners.find(proxy);
  if (found == _partners.end()) return;
  Partners& partners = found->second;
  std::vector<btBroadphaseProxy*>& list = partners.list;
  std::size_t at = list.size();
  if (partners.places.empty()) {
    at = static_cast<std::size_t>(std::find(list.begin(), list.end(), partner) - list.begin());
  } else if (const auto place = partners.places.find(partner); place != partners.places.end()) {
    at = place->second;
    partners.places.erase(place);
  }
  if (at == list.size()) return;
  list[at] = list.back();
  list.pop_back();
  // The former last partner now sits at the freed index. If the removed one was last, at equals
  // the new size and nothing moved.
  if (!partners.places.empty() && at < list.size()) partners.places[list[at]] = at;
}

}  // namespace platform::physics
