#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

/// One thing that happened in a run, as the balancing tools see it.
struct TimelineEvent {
  enum class Kind { Start, Cut, Purchase, Unlock, LevelStart, LevelWon };
  Kind kind = Kind::Start;
  /// Seconds of game time from the timeline's start: gameplay started, field in view.
  double time = 0;
  /// Cut and unlock: the peg kind's name. Purchase: the track's name. Level start and
  /// win: the level's name.
  std::string name;
  /// Purchase: the track's new level. Unlock: the chain-strength level that unlocked it.
  /// Level start and win: the zero-based level number.
  int level = 0;
  /// Cut: the payout it brings (credited when the money reaches the avatar).
  /// Purchase: the price paid.
  float amount = 0;
  /// The game money right after the event.
  float money = 0;
};

/// The state of the economy at one moment (taken once per game second).
struct TimelineSample {
  double time = 0;
  float money = 0;
  /// Every payout since gameplay start, spending not deducted.
  double earned = 0;
  /// The level of each track, in the order of Timeline::tracks.
  std::vector<int> levels;
  /// Share of the frames since the previous sample in which the rope was taut.
  double tautShare = 0;
};

/// How the economy of one run unfolded, from gameplay start to the end of the run.
struct Timeline {
  /// Events in time order; the first is the start, if gameplay started.
  std::vector<TimelineEvent> events;
  std::vector<TimelineSample> samples;
  /// Track names, in the order of TimelineSample::levels.
  std::vector<std::string> tracks;
  /// Each track's top level, in the same order; -1 for a track without one.
  std::vector<int> trackMaxLevels;
  /// The name of the chain-strength track (empty when the game has none).
  std::string chainStrengthTrack;
  /// Distinct peg kinds on the field, and how many of them were breakable at start.
  int pegKinds = 0;
  int pegKindsUnlockedAtStart = 0;
  /// Seconds of game time from the timeline's start to the end of the run.
  double endTime = 0;
  /// Game time since the engine started at OnGameStarted, and at the timeline's start
  /// (later when a loading screen still covered the field).
  double gameStartedAt = 0;
  double startedAt = 0;

  bool Started() const {
    return !events.empty() && events.front().kind == TimelineEvent::Kind::Start;
  }
};

/// "start", "cut", "purchase", "unlock", "levelStart" or "levelWon".
const char* EventName(TimelineEvent::Kind kind);

/// `text` as one CSV field: quoted, with quotes doubled, when it holds a comma, quote or
/// line break (names come from content and must not shift the columns).
std::string CsvField(const std::string& text);

/// The events as CSV: a header row (time,event,name,level,amount,money), then one row per
/// event; columns an event does not use are empty.
void WriteEventsCsv(const Timeline& timeline, std::ostream& out);
/// Per sample, the money earned per minute over the minute before it (over the samples
/// since start while the run is younger than a minute).
std::vector<double> IncomePerMinute(const Timeline& timeline);
/// The samples as CSV: time, money, earned, incomePerMinute, tautShare, then one level
/// column per track.
void WriteSamplesCsv(const Timeline& timeline, std::ostream& out);
/// Per window of `windowSeconds` from the start (the last one may be shorter), the share
/// of frames in which the rope was taut, each sample weighted by the time it covers.
std::vector<double> TautSharePerWindow(const Timeline& timeline, double windowSeconds);
/// The timeline as the report carries it: events, money over time, tracks, peg kinds.
nlohmann::json TimelineToJson(const Timeline& timeline);

}  // namespace sim
