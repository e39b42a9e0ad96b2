#include "apps/sim/FeelFigures.h"

#include <algorithm>
#include <set>

namespace sim {
namespace {

using Kind = TimelineEvent::Kind;

constexpr double kFirstMinutesSeconds = 600;

std::optional<double> FirstTimeOf(const Timeline& timeline, Kind kind) {
  for (const TimelineEvent& event : timeline.events) {
    if (event.kind == kind) return event.time;
  }
  return std::nullopt;
}

// The longest stretch between consecutive moments of `kind` within [0, windowEnd],
// with the window's ends as the first and last moments.
double LongestGap(const Timeline& timeline, Kind kind, double windowEnd) {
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

std::optional<double> AllKindsUnlocked(const Timeline& timeline) {
  if (timeline.pegKinds == 0) return std::nullopt;
  int unlocked = timeline.pegKindsUnlockedAtStart;
  if (unlocked >= timeline.pegKinds) return 0.0;
  std::set<std::string> seen;
  for (const TimelineEvent& event : timeline.events) {
    if (event.kind != Kind::Unlock || !seen.insert(event.name).second) continue;
    if (++unlocked >= timeline.pegKinds) return event.time;
  }
  return std::nullopt;
}

}  // namespace

FeelFigures ComputeFeel(const Timeline& timeline) {
  FeelFigures feel;
  if (!timeline.Started()) return feel;
  feel.firstCutSeconds = FirstTimeOf(timeline, Kind::Cut);
  feel.firstUpgradeSeconds = FirstTimeOf(timeline, Kind::Purchase);
  feel.longestPurchaseGapFirst10MinSeconds =
      LongestGap(timeline, Kind::Purchase, std::min(timeline.endTime, kFirstMinutesSeconds));
  feel.allKindsUnlockedSeconds = AllKindsUnlocked(timeline);
  feel.longestStretchWithoutCutSeconds = LongestGap(timeline, Kind::Cut, timeline.endTime);
  return feel;
}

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
  };
  return targets;
}

bool Meets(const FeelFigures& feel, const FeelTarget& target) {
  const std::optional<double>& figure = feel.*target.figure;
  return figure && *figure <= target.limitSeconds;
}

bool MeetsAll(const FeelFigures& feel) {
  return std::all_of(FeelTargets().begin(), FeelTargets().end(),
                     [&](const FeelTarget& target) { return Meets(feel, target); });
}

nlohmann::json FeelToJson(const FeelFigures& feel) {
  nlohmann::json json = nlohmann::json::object();
  for (const FeelTarget& target : FeelTargets()) {
    const std::optional<double>& figure = feel.*target.figure;
    json[target.key] = figure ? nlohmann::json(*figure) : nlohmann::json(nullptr);
  }
  return json;
}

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
