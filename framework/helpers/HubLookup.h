#pragma once
#include <string>
#include <vector>

#include "framework/core/ActionManager.h"
#include "platform/core/Object.h"

namespace ActionTriggers {

/// Resolves a class-wide hub cache: when `cache` is empty or names a destroyed hub,
/// searches the loaded scenes for a live ActionManager and caches what it finds
/// (possibly nothing). Searching happens only then, so the cache lasts the run.
Managers::ActionManager* LookUpHub(platform::Ref<Managers::ActionManager>& cache);

/// The event names offered by the authoring tool's picker: the live cached hub's
/// GetActionNames(), or the single entry "No GlobalEventsController found".
std::vector<std::string> EventNamesOf(const platform::Ref<Managers::ActionManager>& cache);

/// The cached hub's description table, or nullptr when no live hub is cached.
const std::map<std::string, std::string, std::less<>>* DescriptionsOf(
    const platform::Ref<Managers::ActionManager>& cache);

/// The message logged when a trigger starts without a hub in the scene.
inline constexpr const char* kNoHubMessage = "GlobalEventsController not found";

}  // namespace ActionTriggers
