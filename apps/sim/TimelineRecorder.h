#pragma once
#include <string>
#include <vector>

#include "apps/sim/Timeline.h"
#include "framework/core/ActionManager.h"
#include "framework/rank/Rank.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Object.h"

namespace sim {

/// Builds a run's timeline from what the framework announces: gameplay start, money
/// changes, rank purchases and each level's start and win. The game's own happenings (cuts,
/// unlocks, the peg kinds) are handed in by an observer that knows the game. Lives inside the
/// engine's lifetime; its connections end with it.
///
/// The timeline starts when gameplay has started and the player can see the field: at
/// OnGameStarted, or, when the boot scene (build index 0) still covers the field with
/// its loading screen then, in the frame it is gone. Gameplay starts under the loading
/// screen while boot waits out its minimum time, and a player can neither see nor touch
/// the field before it lifts.
class TimelineRecorder {
 public:
  /// Connects to the event hub and to ranks that appeared since the last call, starts the
  /// timeline once the field is in view, and takes a sample when a game second of it
  /// has passed. Call after every frame.
  void AfterFrame();
  /// Whether the timeline has started.
  bool Started() const { return _started; }
  /// Seconds of game time since the timeline's start (0 before it).
  double SecondsSinceStart() const;

  /// A head was cut; `value` is the payout on its way. Ignored before the timeline's start,
  /// like every event.
  void RecordCut(const std::string& kind, float value);
  /// A peg kind became breakable at chain strength `chainStrength`.
  void RecordUnlock(const std::string& kind, int chainStrength);
  /// Whether the rope was taut in the frame just run; counted into the next sample.
  void RecordTension(bool taut);
  /// The track that buys chain strength, by name.
  void SetChainStrengthTrack(const std::string& name) { _timeline.chainStrengthTrack = name; }
  /// The distinct peg kinds on the field, and how many were breakable at start.
  void SetPegKinds(int total, int unlockedAtStart);

  /// The timeline up to now, with a last sample at its end.
  Timeline Finish();

 private:
  struct WatchedTrack {
    platform::Ref<Rank> rank;
    int level = 0;
    platform::ScopedConnection connection;
  };

  void ConnectToHub();
  void WatchNewRanks();
  void OnGameStarted();
  void Begin();
  void AddLevelEvent(TimelineEvent::Kind kind);
  void OnMoneyChanged(float total);
  void OnPurchase(std::size_t track, int level);
  void Add(TimelineEvent event);
  void Sample();
  static float Money();

  Timeline _timeline;
  std::vector<WatchedTrack> _tracks;
  platform::Ref<Managers::ActionManager> _hub;
  std::vector<platform::ScopedConnection> _hubConnections;
  bool _gameStarted = false;
  bool _started = false;
  double _startTime = 0;
  double _nextSample = 0;
  float _lastMoney = 0;
  double _earned = 0;
  int _framesSinceSample = 0;
  int _tautFramesSinceSample = 0;
};

}  // namespace sim
