#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/sim/FeelFigures.h"

namespace sim {

/// One content setting the tuner may move: the number at `pointer` in the content file
/// `file`, anywhere from `min` to `max` (both included).
struct TuneAxis {
  std::string label;
  std::string file;
  std::string pointer;
  double min = 0;
  double max = 1;
  /// Whole numbers only (the default for a field declared as an integer).
  bool integer = false;
  /// Searched evenly in the logarithm (prices and factors that span decades).
  bool log = false;
  /// The setting is a factor over the number, or every number of the list, that the
  /// pointer names (all of a track's prices at once); `min` and `max` bound the factor.
  bool scale = false;
  /// What the starting content holds there, read when the file is checked.
  nlohmann::json start;
};

/// One figure the tuned content must reach, with the limit in force.
struct TuneTarget {
  const FeelTarget* figure = nullptr;
  double limit = 0;
  /// Met at or below the limit (times, gaps); otherwise at or above it (counts).
  bool atMost = true;
};

/// How long the search may go on: whichever limit comes first (0: none).
struct TuneBudget {
  int runs = 0;
  double seconds = 0;
};

/// What `sim --tune FILE` searches and for how long.
struct TunePlan {
  std::vector<TuneAxis> axes;
  std::vector<TuneTarget> targets;
  /// Every candidate is played once per seed; its figure is its worst over them.
  std::vector<int> seeds;
  double minutes = 15;
  TuneBudget budget;
  /// A figure meets its target with margin when it beats the limit by this fraction.
  double margin = 0.1;
  /// The search's own random seed.
  unsigned searchSeed = 1;
  /// Candidates per generation; 0: the search's default for the number of axes.
  int population = 0;
  /// Real values are rounded to this many significant digits, so a patch reads well
  /// and what was played is exactly what is written.
  int significantDigits = 3;
};

/// Whether a figure is met below its limit, found by asking the figure's own test, so
/// every figure the report gains is read the same way.
bool MetAtMost(const FeelTarget& target);

/// Reads a tune file and checks it against the content folder `contentRoot`: each axis
/// must name a number in a content file, its bounds must form a range inside the field's
/// declared range (when the file names the field's type), and each target must be a feel
/// figure. No value on failure, with `error` naming `origin` and the place in it.
std::optional<TunePlan> ReadTune(const std::string& text, const std::string& origin,
                                 const std::filesystem::path& contentRoot, std::string& error);

}  // namespace sim
