#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/sim/FeelFigures.h"
#include "apps/sim/TuneFile.h"

namespace sim {

/// A candidate's figure for one target: its worst over the seeds (the highest of a
/// figure met below its limit, the lowest of one met above it; a seed in which the
/// figure never happened is worst of all). Empty when it never happened in some seed.
std::optional<double> WorstOverSeeds(const std::vector<FeelFigures>& seeds,
                                     const TuneTarget& target);

/// How far `figure` misses its target with margin, as a fraction of the limit (0: met
/// with margin). A figure that never happened counts as `horizonSeconds` (the run's
/// length) for a figure met below its limit, and as 0 for one met above it.
double Shortfall(const std::optional<double>& figure, const TuneTarget& target, double margin,
                 double horizonSeconds);

/// Where `value` lies in the axis's range, 0 at `min` and 1 at `max` (evenly in the
/// logarithm for a log-scaled axis), clamped to [0, 1].
double UnitOf(const TuneAxis& axis, double value);
/// The setting at `unit` in the axis's range: whole for an integer axis, otherwise
/// rounded to `significantDigits`, and kept inside the range.
nlohmann::json ValueAt(const TuneAxis& axis, double unit, int significantDigits);

/// Where the axis starts: 1 for a scale, else the starting value.
double StartOf(const TuneAxis& axis);

/// What the content holds for `setting` on this axis: the setting itself, or for a scale
/// the starting numbers times it, each kept whole when it started whole, else rounded to
/// `significantDigits`.
nlohmann::json ContentValue(const TuneAxis& axis, const nlohmann::json& setting,
                            int significantDigits);

/// The mean squared distance from the starting content in unit coordinates, 0 to 1.
double DistanceFromStart(const std::vector<TuneAxis>& axes,
                         const std::vector<nlohmann::json>& setting);

/// The objective of a candidate that played (smaller is better): the distance from the
/// starting content (below 1) when every target is met with margin, otherwise 1 plus
/// the shortfalls, so that any setting meeting them all beats every one that does not,
/// and among those the one nearest to what the designer wrote wins.
double Objective(double distance, const std::vector<double>& shortfalls);

/// The objective of a candidate whose content failed to load or whose run failed.
inline constexpr double kFailedObjective = 1e6;

}  // namespace sim
