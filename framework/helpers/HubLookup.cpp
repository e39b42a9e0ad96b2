/*
 * Keeps a shared hub reference current through LookUpHub, while the other two functions only read
 * that reference and never search.
 */
#include "framework/helpers/HubLookup.h"

#include "platform/core/Find.h"

namespace ActionTriggers {

Managers::ActionManager* LookUpHub(platform::Ref<Managers::ActionManager>& cache) {
  Managers::ActionManager* hub = cache.Get();
  // A hub in the course of destruction can still be reached through the reference, so it needs its
  // own test.
  if (hub && !hub->IsDestroying()) return hub;
  cache = nullptr;
  for (Managers::ActionManager* candidate :
       platform::FindObjectsOfType<Managers::ActionManager>()) {
    if (candidate->IsDestroying()) continue;
    cache = candidate;
    return candidate;
  }
  return nullptr;
}

std::vector<std::string> EventNamesOf(const platform::Ref<Managers::ActionManager>& cache) {
  Managers::ActionManager* hub = cache.Get();
  if (!hub || hub->IsDestroying()) return {"No GlobalEventsController found"};
  return hub->GetActionNames();
}

const std::map<std::string, std::string, std::less<>>* DescriptionsOf(
    const platform::Ref<Managers::ActionManager>& cache) {
  if (!cache) return nullptr;
  // The table belongs to the class; the cache only decides whether it is offered.
  return &Managers::ActionManager::Descriptions();
}

}  // namespace ActionTriggers
