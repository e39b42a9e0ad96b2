/*
 * Turns a candidate's per-seed figures into one number to minimise, and maps axis values to and
 * from the unit range the search works in. Figures pass through WorstOverSeeds, then Shortfall,
 * then Objective, which adds up the misses or falls back on the result of DistanceFromStart. In
 * the other direction, ValueAt makes a setting from a unit coordinate and ContentValue makes the
 * content's numbers from that setting. The functions share no state, so they are tied together
 * only by the values passed on.
 */
#include "apps/sim/TuneObjective.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

namespace sim {

std::optional<double> WorstOverSeeds(const std::vector<FeelFigures>& seeds,
                                     const TuneTarget& target) {
  std::optional<double> worst;
  for (const FeelFigures& feel : seeds) {
    const std::optional<double>& figure = feel.*target.figure->figure;
    // One seed without the figure settles the result, whatever the other seeds gave. With no seeds
    // at all the loop is skipped and the result is empty too.
    if (!figure) return std::nullopt;
    if (!worst || (target.atMost ? *figure > *worst : *figure < *worst)) worst = *figure;
  }
  return worst;
}

double Shortfall(const std::optional<double>& figure, const TuneTarget& target, double margin,
                 double horizonSeconds) {
  const double value = figure ? *figure : (target.atMost ? horizonSeconds : 0.0);
  // At least 1, so a limit of 0 or a small fraction cannot blow up the result. For an at-most
  // limit of 10 with margin 0.1, `required` is 9, and a value of 12 misses by 3, which gives 0.3.
  const double scale = std::max(std::abs(target.limit), 1.0);
  const double required = target.atMost ? target.limit - margin * std::abs(target.limit)
                                        : target.limit + margin * std::abs(target.limit);
  const double miss = target.atMost ? value - required : required - value;
  return std::max(0.0, miss) / scale;
}

namespace {

// Rounded through the decimal text, so 1.23 is written as 1.23, not 1.2300000000000002.
double Rounded(double value, int significantDigits) {
  return std::stod(fmt::format("{:.{}g}", value, significantDigits));
}

}  // namespace

double UnitOf(const TuneAxis& axis, double value) {
  const double unit = axis.log ? std::log(value / axis.min) / std::log(axis.max / axis.min)
                               : (value - axis.min) / (axis.max - axis.min);
  // An axis with equal ends divides 0 by 0; the NaN becomes 0 here, because clamp would let it
  // through.
  return std::isfinite(unit) ? std::clamp(unit, 0.0, 1.0) : 0.0;
}

nlohmann::json ValueAt(const TuneAxis& axis, double unit, int significantDigits) {
  unit = std::clamp(unit, 0.0, 1.0);
  const double raw = axis.log ? axis.min * std::pow(axis.max / axis.min, unit)
                              : axis.min + unit * (axis.max - axis.min);
  if (axis.integer) {
    // Rounding can leave the range: with a minimum of 1.2, a raw 1.2 rounds to 1 and is lifted to
    // 2, the first whole number inside.
    const double whole = std::clamp(std::round(raw), std::ceil(axis.min), std::floor(axis.max));
    return static_cast<std::int64_t>(whole);
  }
  // Rounding can step past an end: at three digits 1.236 becomes 1.24, so a maximum of 1.236 needs
  // this second clamp.
  return std::clamp(Rounded(raw, significantDigits), axis.min, axis.max);
}

double StartOf(const TuneAxis& axis) {
  return axis.scale ? 1.0 : axis.start.get<double>();
}

nlohmann::json ContentValue(const TuneAxis& axis, const nlohmann::json& setting,
                            int significantDigits) {
  if (!axis.scale) return setting;
  const double factor = setting.get<double>();
  auto scaled = [&](const nlohmann::json& number) -> nlohmann::json {
    const double value = number.get<double>() * factor;
    // A start of 7 times 1.25 is 8.75 and is stored as 9, while a start of 7.0 gives 8.75.
    if (number.is_number_integer()) return static_cast<std::int64_t>(std::round(value));
    return Rounded(value, significantDigits);
  };
  if (!axis.start.is_array()) return scaled(axis.start);
  nlohmann::json list = nlohmann::json::array();
  for (const nlohmann::json& number : axis.start) list.push_back(scaled(number));
  return list;
}

double DistanceFromStart(const std::vector<TuneAxis>& axes,
                         const std::vector<nlohmann::json>& setting) {
  if (axes.empty()) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < axes.size() && i < setting.size(); ++i) {
    const double away =
        UnitOf(axes[i], setting[i].get<double>()) - UnitOf(axes[i], StartOf(axes[i]));
    sum += away * away;
  }
  // Each term is at most 1, so dividing by the number of axes keeps the result within 0 to 1.
  return sum / static_cast<double>(axes.size());
}

double Objective(double distance, const std::vector<double>& shortfalls) {
  const double missed = std::accumulate(shortfalls.begin(), shortfalls.end(), 0.0);
  // Never quite 1 when met: a setting at the far corner of every range still beats one
  // that misses a target by a hair.
  return missed > 0 ? 1 + missed : std::min(distance, 0.999999);
}

}  // namespace sim
