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
  /// The first level's win.
  std::optional<double> firstLevelWonSeconds;
  /// Over the first hour: the longest time from a level's start to its win; the level in
  /// play at the window's end counts with its time so far.
  std::optional<double> longestLevelSeconds;
  /// As the ten-minute gap, over the first half hour and the first hour.
  std::optional<double> longestPurchaseGapFirst30MinSeconds;
  std::optional<double> longestPurchaseGapFirstHourSeconds;
  /// Levels won in the first hour.
  std::optional<double> levelsWonFirstHour;
  /// Chain-strength purchases that made no peg kind breakable (a count).
  std::optional<double> chainStrengthLevelsUnlockingNothing;
  /// Over the first hour: the longest stretch in which every track stood at its top
  /// level, so that money had nothing left to buy.
  std::optional<double> longestStretchWithNothingToBuySeconds;
};

/// The feel figures of a timeline; all empty when gameplay never started.
FeelFigures ComputeFeel(const Timeline& timeline);

/// One figure's limit: met when the figure exists and is at most `limit` (at least, for
/// a target with `atLeast`).
struct FeelTarget {
  /// The figure's key in the report's `feel` object.
  std::string key;
  std::string description;
  double limit = 0;
  std::optional<double> FeelFigures::*figure = nullptr;
  bool atLeast = false;
  /// The figure's unit in tables: "s", or empty for a count.
  std::string unit = "s";

  /// "≤ 60 s", "≥ 6".
  std::string LimitText() const;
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
