#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/sim/Timeline.h"

namespace sim {

/// How the first minutes of a run feel, in seconds of game time from gameplay start. A
/// figure is empty when what it waits for never happened in the run.
struct FeelFigures {
  std::optional<double> firstCutSeconds;
  std::optional<double> firstUpgradeSeconds;
  /// Over the first ten minutes (or the whole run when shorter), counting the stretch
  /// from start to the first purchase and from the last one to the window's end.
  std::optional<double> longestPurchaseGapFirst10MinSeconds;
  /// 0 when every kind on the field was breakable from the start.
  std::optional<double> allKindsUnlockedSeconds;
  /// Counting the stretch from start to the first cut and from the last cut to the end.
  std::optional<double> longestStretchWithoutCutSeconds;
};

/// The feel figures of a timeline; all empty when gameplay never started.
FeelFigures ComputeFeel(const Timeline& timeline);

/// One figure's limit: met when the figure exists and is at most `limitSeconds`.
struct FeelTarget {
  /// The figure's key in the report's `feel` object.
  std::string key;
  std::string description;
  double limitSeconds = 0;
  std::optional<double> FeelFigures::*figure = nullptr;
};

/// The game's feel targets, one per figure, in report order.
const std::vector<FeelTarget>& FeelTargets();

bool Meets(const FeelFigures& feel, const FeelTarget& target);
/// Every target met.
bool MeetsAll(const FeelFigures& feel);

/// The report's `feel` object: one key per figure, null for an empty one.
nlohmann::json FeelToJson(const FeelFigures& feel);
/// Reads a `feel` object back (the sweep reads its runs' reports); absent or null keys
/// read as empty figures.
FeelFigures FeelFromJson(const nlohmann::json& json);

}  // namespace sim
