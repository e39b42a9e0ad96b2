#pragma once
#include <string>
#include <vector>

#include "apps/sim/TimelineRecorder.h"
#include "game/gameplay/Peg.h"
#include "game/gameplay/PegData.h"
#include "platform/core/CallbackList.h"

namespace sim {

/// Hands the game's own happenings to the timeline: every head cut (with the payout it
/// brings), every peg kind that a chain-strength purchase makes breakable, the kinds
/// on the field, and in every frame whether the rope is taut. Pegs are looked for when gameplay
/// starts and once per game second after, so pegs that appear later are followed too.
class PegWatcher {
 public:
  explicit PegWatcher(TimelineRecorder& recorder) : _recorder(recorder) {}
  /// Call after every frame, after the recorder's own AfterFrame.
  void AfterFrame();

 private:
  struct Kind {
    platform::Ref<Game::PegData> data;
    std::string name;
    int required = 0;
    bool unlocked = false;
  };

  void Scan();
  void WatchChainStrength();
  void OnCut(const platform::Ref<Game::Peg>& peg);
  void OnChainStrength(int level);

  TimelineRecorder& _recorder;
  std::vector<std::pair<platform::Ref<Game::Peg>, platform::ScopedConnection>> _pegs;
  std::vector<Kind> _kinds;
  platform::Ref<Rank> _chainStrength;
  platform::ScopedConnection _chainStrengthConnection;
  bool _kindsReported = false;
  double _nextScan = 0;
};

}  // namespace sim
