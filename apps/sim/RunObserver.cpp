/*
 * Passes each frame to the recorder first, since the peg watcher reads its clock, and adds the
 * results to the report.
 */
#include "apps/sim/RunObserver.h"

#include "apps/sim/FeelFigures.h"

namespace sim {

void RunObserver::AfterFrame() {
  _recorder.AfterFrame();
  _pegs.AfterFrame();
  _hashes.AfterFrame();
}

void RunObserver::AddTo(nlohmann::json& report, const Timeline& timeline) const {
  report["timeline"] = TimelineToJson(timeline);
  report["feel"] = FeelToJson(ComputeFeel(timeline));
  report["stateHash"] = _hashes.ToJson();
}

}  // namespace sim
