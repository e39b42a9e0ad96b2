/*
 * Builds a timeline from two sources: callbacks from the event hub and the ranks, and a poll after
 * each frame. The state moves one way, from waiting, to gameplay started, to timeline started once
 * the boot scene is gone. Until that last step events, tension and income are dropped, although
 * money and track levels are still followed. Events pass through one function that stamps time and
 * money, and samples summarise the frames since the previous sample.
 */
#include "apps/sim/TimelineRecorder.h"

#include "framework/core/CoreManager.h"
#include "framework/core/LevelManager.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Engine.h"

namespace sim {
namespace {

double GameTime() {
  return platform::Engine::Current().time().time;
}

bool BootCoversTheField() {
  return platform::SceneManager::GetSceneByBuildIndex(0) != nullptr;
}

}  // namespace

void TimelineRecorder::AfterFrame() {
  ConnectToHub();
  WatchNewRanks();
  // A start announced before the hub was reachable still counts, from now.
  if (!_gameStarted) {
    auto* core = Managers::CoreManager::Instance();
    if (core && core->IsGameStarted()) OnGameStarted();
  }
  if (_gameStarted && !_started && !BootCoversTheField()) Begin();
  // The first sample is due at 0, in the frame the timeline is found started. If a long frame
  // jumps to 3.2 seconds while 2 is due, two samples are taken, both stamped 3.2; the second
  // covers no time, so TautSharePerWindow skips it.
  while (_started && SecondsSinceStart() >= _nextSample) {
    Sample();
    _nextSample += 1;
  }
}

double TimelineRecorder::SecondsSinceStart() const {
  return _started ? GameTime() - _startTime : 0;
}

void TimelineRecorder::ConnectToHub() {
  auto* hub = Managers::ActionManager::Instance();
  // The same hub is connected only once, since a second set of callbacks would record each win
  // twice. When a different hub appears, the old connections are dropped first.
  if (!hub || _hub == hub) return;
  _hub = hub;
  _hubConnections.clear();
  _hubConnections.emplace_back(hub->OnGameStarted.Add([this] { OnGameStarted(); }));
  _hubConnections.emplace_back(
      hub->OnGameWin.Add([this] { AddLevelEvent(TimelineEvent::Kind::LevelWon); }));
  _hubConnections.emplace_back(
      hub->OnGameMoneyChanged.Add([this](float total) { OnMoneyChanged(total); }));
}

void TimelineRecorder::WatchNewRanks() {
  for (const platform::Ref<Rank>& entry : Rank::Ranks()) {
    Rank* rank = entry.Get();
    if (!rank) continue;
    bool known = false;
    for (const WatchedTrack& track : _tracks) known = known || track.rank == rank;
    if (known) continue;
    // The callback captures the index, not a pointer to the entry, because a later emplace_back
    // may move the entries. Tracks are only appended, so the index stays valid and matches the
    // order of the timeline's track names.
    const std::size_t index = _tracks.size();
    WatchedTrack& track = _tracks.emplace_back();
    track.rank = rank;
    track.level = rank->Level();
    track.connection =
        rank->OnLevelChanged.Add([this, index](int level) { OnPurchase(index, level); });
    _timeline.tracks.push_back(rank->name);
    _timeline.trackMaxLevels.push_back(rank->price.hasMaxLevel ? rank->price.maxLevel : -1);
  }
}

void TimelineRecorder::OnGameStarted() {
  // Later starts (a next level, a retry) continue the same timeline.
  if (_gameStarted) {
    AddLevelEvent(TimelineEvent::Kind::LevelStart);
    return;
  }
  _gameStarted = true;
  _timeline.gameStartedAt = GameTime();
  if (!BootCoversTheField()) Begin();
}

void TimelineRecorder::Begin() {
  // The flag and the start time must be set before the first Add, which drops events while the
  // flag is false and measures time from the start.
  _started = true;
  _startTime = GameTime();
  _timeline.startedAt = _startTime;
  // Money already held at the start becomes the baseline, so it does not count as earned.
  _lastMoney = Money();
  Add({.kind = TimelineEvent::Kind::Start});
  AddLevelEvent(TimelineEvent::Kind::LevelStart);
}

void TimelineRecorder::AddLevelEvent(TimelineEvent::Kind kind) {
  const auto* core = Managers::CoreManager::Instance();
  const auto* levels = Managers::LevelManager::Instance();
  const Managers::LevelData* data = levels ? levels->ActiveLevelData() : nullptr;
  Add({.kind = kind, .name = data ? data->levelName() : "", .level = core ? core->Level() : 0});
}

void TimelineRecorder::RecordTension(bool taut) {
  if (!_started) return;
  ++_framesSinceSample;
  if (taut) ++_tautFramesSinceSample;
}

void TimelineRecorder::OnMoneyChanged(float total) {
  // Only rises count as income: 10, 25, 5, 8 adds 15 and then 3. The last value is updated even
  // before the start and after spending, so the next difference is right.
  if (_started && total > _lastMoney) _earned += total - _lastMoney;
  _lastMoney = total;
}

void TimelineRecorder::OnPurchase(std::size_t track, int level) {
  WatchedTrack& watched = _tracks[track];
  // Stored before the rank is checked, so later samples carry the new level even if the rank is
  // gone and no event is added.
  watched.level = level;
  Rank* rank = watched.rank.Get();
  if (!rank) return;
  // The price is asked for the level just left: reaching level 3 uses CalculateLevelPrice(2).
  Add({.kind = TimelineEvent::Kind::Purchase,
       .name = rank->name,
       .level = level,
       .amount = rank->CalculateLevelPrice(level - 1)});
}

void TimelineRecorder::RecordCut(const std::string& kind, float value) {
  Add({.kind = TimelineEvent::Kind::Cut, .name = kind, .amount = value});
}

void TimelineRecorder::RecordUnlock(const std::string& kind, int chainStrength) {
  Add({.kind = TimelineEvent::Kind::Unlock, .name = kind, .level = chainStrength});
}

void TimelineRecorder::SetPegKinds(int total, int unlockedAtStart) {
  _timeline.pegKinds = total;
  _timeline.pegKindsUnlockedAtStart = unlockedAtStart;
}

void TimelineRecorder::Add(TimelineEvent event) {
  if (!_started) return;
  event.time = SecondsSinceStart();
  event.money = Money();
  _timeline.events.push_back(std::move(event));
}

void TimelineRecorder::Sample() {
  TimelineSample sample{.time = SecondsSinceStart(), .money = Money(), .earned = _earned};
  sample.tautShare = _framesSinceSample > 0
                         ? static_cast<double>(_tautFramesSinceSample) / _framesSinceSample
                         : 0.0;
  // The counters restart with each sample, so no frame is counted in two shares.
  _framesSinceSample = 0;
  _tautFramesSinceSample = 0;
  for (const WatchedTrack& track : _tracks) sample.levels.push_back(track.level);
  _timeline.samples.push_back(std::move(sample));
}

// Adds a closing sample, so what happened since the last full second is kept. A timeline that
// never started gets no sample and keeps an end time of 0.
Timeline TimelineRecorder::Finish() {
  if (_started) {
    Sample();
    _timeline.endTime = SecondsSinceStart();
  }
  return _timeline;
}

float TimelineRecorder::Money() {
  auto* core = Managers::CoreManager::Instance();
  return core ? core->GameMoney() : 0.0f;
}

}  // namespace sim
