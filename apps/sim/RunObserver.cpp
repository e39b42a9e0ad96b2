#include "apps/sim/RunObserver.h"

#include "apps/sim/FeelFigures.h"

namespace sim {

void RunObserver::AfterFrame() {
  _recorder.AfterFrame();
  _hashes.AfterFrame();
}

Timeline RunObserver::Finish(nlohmann::json& report) {
  Timeline timeline = _recorder.Finish();
  report["timeline"] = TimelineToJson(timeline);
  report["feel"] = FeelToJson(ComputeFeel(timeline));
  report["stateHash"] = _hashes.ToJson();
  return timeline;
}

}  // namespace sim
