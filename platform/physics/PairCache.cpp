#include "platform/physics/internal/PairCache.h"

#include <algorithm>

namespace platform::physics {

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0,
                                                btBroadphaseProxy* proxy1) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
  if (pair && getNumOverlappingPairs() > before) {
    _partners[proxy0].push_back(proxy1);
    _partners[proxy1].push_back(proxy0);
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
    const std::vector<btBroadphasePair*>& pairs = PairsInArrayOrder(proxy);
    if (pairs.empty()) return;
    const btBroadphasePair& first = *pairs.front();
    removeOverlappingPair(first.m_pProxy0, first.m_pProxy1, dispatcher);
  }
}

const std::vector<btBroadphasePair*>& PairCache::PairsInArrayOrder(btBroadphaseProxy* proxy) {
  _found.clear();
  const auto partners = _partners.find(proxy);
  if (partners == _partners.end()) return _found;
  for (btBroadphaseProxy* partner : partners->second) {
    if (btBroadphasePair* pair = findPair(proxy, partner)) _found.push_back(pair);
  }
  std::sort(_found.begin(), _found.end());
  return _found;
}

void PairCache::Forget(const btBroadphaseProxy* proxy, const btBroadphaseProxy* partner) {
  const auto partners = _partners.find(proxy);
  if (partners == _partners.end()) return;
  std::vector<btBroadphaseProxy*>& list = partners->second;
  const auto at = std::find(list.begin(), list.end(), partner);
  if (at == list.end()) return;
  *at = list.back();
  list.pop_back();
}

}  // namespace platform::physics
