/*
 * Boils a recorded timeline down to the figures that describe how a run feels, and compares them
 * with fixed targets. ComputeFeel fills the figures through the helpers above it, which scan
 * events and samples from the front and rely on them being in time order. The table in FeelTargets
 * ties each key, limit and figure together, and checking and JSON conversion both loop over it.
 */
#include "apps/sim/FeelFigures.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

namespace sim {
namespace {

using Kind = TimelineEvent::Kind;

constexpr double kFirstMinutesSeconds = 600;
constexpr double kFirstHalfHourSeconds = 1800;
constexpr double kFirstHourSeconds = 3600;

// Returns the first match in list order, which is the earliest only because events are recorded by
// time; empty when the kind never occurs.
std::optional<double> FirstTimeOf(const Timeline& timeline, Kind kind) {
  for (const TimelineEvent& event : timeline.events) {
    if (event.kind == kind) return event.time;
  }
  return std::nullopt;
}

// The longest stretch between consecutive moments of `kind` within [0, windowEnd],
// with the window's ends as the first and last moments.
double LongestGap(const Timeline& timeline, Kind kind, double windowEnd) {
  // Purchases at 20, 50 and 130 with a window end of 100 give gaps of 20 and 30, then 100 - 50 =
  // 50 for the tail, so the result is 50. With no matching event the whole window is the gap.
  double previous = 0;
  double longest = 0;
  for (const TimelineEvent& event : timeline.events) {
    if (event.kind != kind) continue;
    if (event.time > windowEnd) break;
    longest = std::max(longest, event.time - previous);
    previous = event.time;
  }
  return std::max(longest, windowEnd - previous);
}

// Counts up from the kinds open at the start and returns the time of the unlock that completes the
// set. With 5 kinds and 2 open at the start, that is the third distinct name. It is 0 when all are
// open from the start, and empty when there are no kinds or some stay locked.
std::optional<double> AllKindsUnlocked(const Timeline& timeline) {
  if (timeline.pegKinds == 0) return std::nullopt;
  int unlocked = timeline.pegKindsUnlockedAtStart;
  if (unlocked >= timeline.pegKinds) return 0.0;
  std::set<std::string> seen;
  for (const TimelineEvent& event : timeline.events) {
    // The insert fails for a name already seen, so a repeated unlock of one kind is not counted
    // twice.
    if (event.kind != Kind::Unlock || !seen.insert(event.name).second) continue;
    if (++unlocked >= timeline.pegKinds) return event.time;
  }
  return std::nullopt;
}

// Levels that start at 0 and 210 with a single win at 200 give 200 for the first; with the window
// ending at 600, the second counts as 390 although it is unfinished. Empty when no level starts
// within the window.
std::optional<double> LongestLevel(const Timeline& timeline, double windowEnd) {
  std::optional<double> longest;
  bool open = false;
  double startedAt = 0;
  for (const TimelineEvent& event : timeline.events) {
    if (event.time > windowEnd) break;
    // A second start without a win (a retry) keeps the level's first start.
    if (event.kind == Kind::LevelStart && !open) {
      open = true;
      startedAt = event.time;
    }
    // A win with no open level has no start to measure from and is passed over.
    if (event.kind == Kind::LevelWon && open) {
      longest = std::max(longest.value_or(0), event.time - startedAt);
      open = false;
    }
  }
  if (open) longest = std::max(longest.value_or(0), windowEnd - startedAt);
  return longest;
}

// An event exactly at the window's end is counted. The result is a double because the figures are
// stored as optional doubles.
double CountUntil(const Timeline& timeline, Kind kind, double windowEnd) {
  return static_cast<double>(std::count_if(
      timeline.events.begin(), timeline.events.end(),
      [&](const TimelineEvent& event) { return event.kind == kind && event.time <= windowEnd; }));
}

// Counts purchases on the chain-strength track for which no unlock event carries the same level.
// The whole timeline is searched for each purchase, so it does not matter which of the two was
// recorded first. A timeline that names no such track gives 0.
double ChainStrengthLevelsUnlockingNothing(const Timeline& timeline) {
  if (timeline.chainStrengthTrack.empty()) return 0;
  double empty = 0;
  for (const TimelineEvent& purchase : timeline.events) {
    if (purchase.kind != Kind::Purchase || purchase.name != timeline.chainStrengthTrack) continue;
    const bool unlocked = std::any_of(
        timeline.events.begin(), timeline.events.end(), [&](const TimelineEvent& event) {
          return event.kind == Kind::Unlock && event.level == purchase.level;
        });
    if (!unlocked) ++empty;
  }
  return empty;
}

// Track i's level is compared with maximum i, so both lists must share one order. An empty list, a
// negative maximum or a level missing from the sample counts as not maxed, so gaps in the data
// never produce a stretch with nothing to buy.
bool EveryTrackMaxed(const Timeline& timeline, const TimelineSample& sample) {
  if (timeline.trackMaxLevels.empty()) return false;
  for (std::size_t i = 0; i < timeline.trackMaxLevels.size(); ++i) {
    const int top = timeline.trackMaxLevels[i];
    if (top < 0 || i >= sample.levels.size() || sample.levels[i] < top) return false;
  }
  return true;
}

// Measured between samples, so it is only as fine as their spacing. If every track is maxed from
// the sample at 100 and one at 160 is the first that is not, the stretch is 60; one still running
// at the end is closed at windowEnd.
double LongestStretchWithNothingToBuy(const Timeline& timeline, double windowEnd) {
  double longest = 0;
  bool maxedBefore = false;
  double since = 0;
  for (const TimelineSample& sample : timeline.samples) {
    if (sample.time > windowEnd) break;
    const bool maxed = EveryTrackMaxed(timeline, sample);
    if (maxed && !maxedBefore) since = sample.time;
    if (!maxed && maxedBefore) longest = std::max(longest, sample.time - since);
    maxedBefore = maxed;
  }
  if (maxedBefore) longest = std::max(longest, windowEnd - since);
  return longest;
}

}  // namespace

std::string FeelTarget::LimitText() const {
  // The {:g} format drops needless decimals, and an empty unit also drops its space: a limit of 6
  // with atLeast set reads "≥ 6".
  return fmt::format("{} {:g}{}{}", atLeast ? "≥" : "≤", limit, unit.empty() ? "" : " ", unit);
}

FeelFigures ComputeFeel(const Timeline& timeline) {
  FeelFigures feel;
  // A run that never started returns the figures untouched; otherwise the gap helpers would report
  // numbers for play that did not happen.
  if (!timeline.Started()) return feel;
  feel.firstCutSeconds = FirstTimeOf(timeline, Kind::Cut);
  feel.firstUpgradeSeconds = FirstTimeOf(timeline, Kind::Purchase);
  // The window is cut to the run's length, so a 400 second run is judged over 400 seconds and not
  // charged with a gap up to 600.
  feel.longestPurchaseGapFirst10MinSeconds =
      LongestGap(timeline, Kind::Purchase, std::min(timeline.endTime, kFirstMinutesSeconds));
  feel.allKindsUnlockedSeconds = AllKindsUnlocked(timeline);
  feel.longestStretchWithoutCutSeconds = LongestGap(timeline, Kind::Cut, timeline.endTime);
  const double hour = std::min(timeline.endTime, kFirstHourSeconds);
  feel.firstLevelWonSeconds = FirstTimeOf(timeline, Kind::LevelWon);
  feel.longestLevelSeconds = LongestLevel(timeline, hour);
  feel.longestPurchaseGapFirst30MinSeconds =
      LongestGap(timeline, Kind::Purchase, std::min(timeline.endTime, kFirstHalfHourSeconds));
  feel.longestPurchaseGapFirstHourSeconds = LongestGap(timeline, Kind::Purchase, hour);
  feel.levelsWonFirstHour = CountUntil(timeline, Kind::LevelWon, hour);
  feel.chainStrengthLevelsUnlockingNothing = ChainStrengthLevelsUnlockingNothing(timeline);
  feel.longestStretchWithNothingToBuySeconds = LongestStretchWithNothingToBuy(timeline, hour);
  return feel;
}

// The keys are also the names in the JSON, so changing one makes FeelFromJson skip that figure in
// data stored under the old key. Rows without field names depend on the member order of
// FeelTarget: key, description, limit, figure. The list is built on the first call and lives until
// the program ends, so the returned reference stays valid.
const std::vector<FeelTarget>& FeelTargets() {
  static const std::vector<FeelTarget> targets = {
      {"firstCutSeconds", "First head cut", 3, &FeelFigures::firstCutSeconds},
      {"firstUpgradeSeconds", "First upgrade bought", 30, &FeelFigures::firstUpgradeSeconds},
      {"longestPurchaseGapFirst10MinSeconds",
       "Longest gap between purchases in the first 10 minutes", 60,
       &FeelFigures::longestPurchaseGapFirst10MinSeconds},
      {"allKindsUnlockedSeconds", "Every peg kind unlocked", 15 * 60,
       &FeelFigures::allKindsUnlockedSeconds},
      {"longestStretchWithoutCutSeconds", "Longest stretch without a cut", 20,
       &FeelFigures::longestStretchWithoutCutSeconds},
      {"firstLevelWonSeconds", "First level won", 4 * 60, &FeelFigures::firstLevelWonSeconds},
      {"longestLevelSeconds", "Longest level, start to win, in the first hour", 10 * 60,
       &FeelFigures::longestLevelSeconds},
      {"longestPurchaseGapFirst30MinSeconds",
       "Longest gap between purchases in the first 30 minutes", 60,
       &FeelFigures::longestPurchaseGapFirst30MinSeconds},
      {"longestPurchaseGapFirstHourSeconds", "Longest gap between purchases in the first hour", 120,
       &FeelFigures::longestPurchaseGapFirstHourSeconds},
      {.key = "levelsWonFirstHour",
       .description = "Levels won in the first hour",
       .limit = 6,
       .figure = &FeelFigures::levelsWonFirstHour,
       .atLeast = true,
       .unit = ""},
      {.key = "chainStrengthLevelsUnlockingNothing",
       .description = "Chain-strength levels that unlock no peg kind",
       .limit = 0,
       .figure = &FeelFigures::chainStrengthLevelsUnlockingNothing,
       .unit = ""},
      {"longestStretchWithNothingToBuySeconds",
       "Longest stretch with every track maxed in the first hour", 3 * 60,
       &FeelFigures::longestStretchWithNothingToBuySeconds},
  };
  return targets;
}

bool Meets(const FeelFigures& feel, const FeelTarget& target) {
  const std::optional<double>& figure = feel.*target.figure;
  // An event that never happened leaves its figure empty, and that misses the target whichever way
  // the limit points. A figure equal to its limit meets it.
  if (!figure) return false;
  return target.atLeast ? *figure >= target.limit : *figure <= target.limit;
}

bool MeetsAll(const FeelFigures& feel) {
  return std::all_of(FeelTargets().begin(), FeelTargets().end(),
                     [&](const FeelTarget& target) { return Meets(feel, target); });
}

nlohmann::json FeelToJson(const FeelFigures& feel) {
  nlohmann::json json = nlohmann::json::object();
  for (const FeelTarget& target : FeelTargets()) {
    const std::optional<double>& figure = feel.*target.figure;
    // A missing figure is written as null, so every key is present and "never happened" stays
    // distinct from 0.
    json[target.key] = figure ? nlohmann::json(*figure) : nlohmann::json(nullptr);
  }
  return json;
}

// The reverse of FeelToJson. Null, absent or non-numeric entries leave the figure at its default,
// and unknown keys are ignored; anything but an object gives default figures rather than an error.
FeelFigures FeelFromJson(const nlohmann::json& json) {
  FeelFigures feel;
  if (!json.is_object()) return feel;
  for (const FeelTarget& target : FeelTargets()) {
    const auto found = json.find(target.key);
    if (found != json.end() && found->is_number()) feel.*target.figure = found->get<double>();
  }
  return feel;
}

}  // namespace sim
