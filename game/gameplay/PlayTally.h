#pragma once
#include "platform/core/CallbackList.h"
#include "platform/core/EngineSystem.h"

namespace platform {
class Engine;
}

namespace Game {

/// What the round of play produced in this engine's run: heads cut and money paid out
/// by pegs. Read by reports; kept per engine so that runs never mix.
class PlayTally final : public platform::EngineSystem {
 public:
  explicit PlayTally(platform::Engine&) {}
  /// The current engine's tally (created on first use).
  static PlayTally& Get();

  /// Counts a cut, then raises OnHeadCut.
  void CountCut() {
    ++_headsCut;
    OnHeadCut.Raise();
  }
  void CountPayout(float amount) { _moneyEarned += amount; }
  int headsCut() const { return _headsCut; }
  double moneyEarned() const { return _moneyEarned; }

  static constexpr platform::PhaseSet kPhases = 0;
  void OnPhase(platform::FramePhase) override {}

  /// Raised for every head cut, after it is counted; a handler may read the tally.
  platform::CallbackList<> OnHeadCut;

 private:
  int _headsCut = 0;
  double _moneyEarned = 0;
};

}  // namespace Game
