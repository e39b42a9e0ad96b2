#pragma once
#include <nlohmann/json.hpp>

#include "apps/sim/Timeline.h"
#include "apps/sim/TimelineRecorder.h"
#include "apps/sim/WorldHash.h"

namespace sim {

/// Everything the simulator watches while a run goes: the timeline and the world
/// digests. Constructed after the engine and destroyed before it.
class RunObserver {
 public:
  /// Call after every frame.
  void AfterFrame();
  const TimelineRecorder& recorder() const { return _recorder; }

  /// Adds `timeline`, `feel` and `stateHash` to the report; the timeline, for tools
  /// that draw it.
  Timeline Finish(nlohmann::json& report);

 private:
  TimelineRecorder _recorder;
  StateHashes _hashes;
};

}  // namespace sim
