#pragma once
#include <nlohmann/json.hpp>

#include "apps/sim/PegWatcher.h"
#include "apps/sim/Timeline.h"
#include "apps/sim/TimelineRecorder.h"
#include "apps/sim/WorldHash.h"

namespace sim {

/// Everything the simulator watches while a run goes: the timeline (with the game's
/// cuts and unlocks) and the world digests. Constructed after the engine and destroyed
/// before it.
class RunObserver {
 public:
  /// Call after every frame.
  void AfterFrame();
  const TimelineRecorder& recorder() const { return _recorder; }

  /// The run's timeline, up to now.
  Timeline Finish() { return _recorder.Finish(); }
  /// Adds `timeline`, `feel` (both of `timeline`) and `stateHash` to the report.
  void AddTo(nlohmann::json& report, const Timeline& timeline) const;

 private:
  TimelineRecorder _recorder;
  PegWatcher _pegs{_recorder};
  StateHashes _hashes;
};

}  // namespace sim
