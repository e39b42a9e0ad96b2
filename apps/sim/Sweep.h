#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/sim/FeelFigures.h"

namespace sim {

/// One value written over a content file: `pointer` (a JSON pointer) inside the content
/// file `file` becomes `value`.
struct ContentOverride {
  std::string file;
  std::string pointer;
  nlohmann::json value;
};

/// One dimension of a sweep: the place it writes and the values it tries.
struct SweepAxis {
  std::string label;
  std::string file;
  std::string pointer;
  std::vector<nlohmann::json> values;
};

/// A grid of content settings: every combination of one value per axis.
struct SweepPlan {
  std::vector<SweepAxis> axes;
};

/// The most settings a sweep grid may hold (the product of its axes' value counts).
inline constexpr std::size_t kMostSweepCells = 100000;

/// Reads a sweep file: {"axes": [{"label": "income growth", "file": "scenes/Main.json",
/// "pointer": "/objects/4/components/1/fields/price/growth", "values": [1.1, 1.15]}, ...]}
/// (`label` defaults to the pointer). No value on failure, with `error` naming `origin`
/// and the JSON path of the bad entry; a file nested too deep or a grid of more than
/// kMostSweepCells settings fails too.
std::optional<SweepPlan> ParseSweep(const std::string& text, const std::string& origin,
                                    std::string& error);

/// Every combination, the first axis varying slowest.
std::vector<std::vector<ContentOverride>> SweepGrid(const SweepPlan& plan);

/// Copies the content folder `from` to `to` and writes the overrides into the copy. Fails,
/// naming the file and pointer, for a path outside the content folder, a file that is
/// not JSON or a pointer that names nothing in it (a mistyped place must not pass as a
/// setting that changes nothing). `from` is never written.
bool WriteOverriddenContent(const std::filesystem::path& from, const std::filesystem::path& to,
                            const std::vector<ContentOverride>& overrides, std::string& error);

/// How one setting's run ended.
struct SweepResult {
  std::vector<ContentOverride> setting;
  /// The run's exit code (-1: it could not start or its folder could not be made).
  int exitCode = -1;
  FeelFigures feel;
  /// Why the row has no figures, when it has none.
  std::string failure;
};

/// The table of feel figures per setting (Markdown, one row per setting).
std::string SweepTable(const SweepPlan& plan, const std::vector<SweepResult>& results);

/// What a sweep runs: this simulator with `childArguments` (plus a content folder and a
/// report file per setting), at most `jobs` at a time.
struct SweepOptions {
  std::filesystem::path simulator;
  std::vector<std::string> childArguments;
  std::filesystem::path contentRoot;
  int jobs = 1;
};

/// One run: the content it plays and what it adds to the common arguments (a seed).
struct SweepRun {
  std::vector<ContentOverride> setting;
  std::vector<std::string> arguments;
};

/// Runs each of `runs` in its own process on its own copy of the content, at most
/// `options.jobs` at a time, and collects their feel figures, in the order given.
std::vector<SweepResult> RunSettings(const std::vector<SweepRun>& runs,
                                     const SweepOptions& options);

/// Runs every setting of the plan (RunSettings), in grid order.
std::vector<SweepResult> RunSweep(const SweepPlan& plan, const SweepOptions& options);

}  // namespace sim
