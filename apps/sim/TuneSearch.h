#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/sim/TuneExecutor.h"
#include "apps/sim/TuneFile.h"

namespace sim {

/// One evaluated candidate: a setting played once per seed.
struct TuneRow {
  /// From 1, in the order candidates were handed to the executor.
  int candidate = 0;
  int batch = 0;
  /// One value per axis.
  std::vector<nlohmann::json> setting;
  /// Per target, the worst over the seeds (empty: it never happened in some seed).
  std::vector<std::optional<double>> figures;
  double distance = 0;
  double objective = 0;
  /// Every target met with margin.
  bool met = false;
  /// Why the candidate has no figures (its content failed to load, a run failed).
  std::string failure;
  /// Wall time of the candidate's batch (the only part of a row that varies by machine).
  double batchSeconds = 0;
};

/// How the search stands, reported after each batch.
struct TuneProgress {
  int runsDone = 0;
  /// The run budget (0: none).
  int runsBudget = 0;
  double elapsedSeconds = 0;
  /// Seconds the budget leaves, estimated from the pace so far.
  double secondsLeft = 0;
  const TuneRow* best = nullptr;
};

/// What the search ended with.
struct TuneOutcome {
  std::vector<TuneRow> rows;
  /// Index into rows of the lowest objective (the first of equals); empty without rows.
  std::optional<std::size_t> best;
  int runs = 0;
  double wallSeconds = 0;
  /// Why it stopped: the budget, or the search settling on one setting.
  std::string stopReason;
};

/// The settings of a candidate as content overrides, one per axis (ContentValue).
std::vector<ContentOverride> OverridesOf(const TunePlan& plan,
                                         const std::vector<nlohmann::json>& setting);

/// Scores a played candidate from its runs (one per seed, in seed order).
TuneRow ScoreCandidate(const TunePlan& plan, std::vector<nlohmann::json> setting,
                       const std::vector<SweepResult>& seedRuns);

/// Searches the plan's axes with CMA-ES from the starting content: each generation's
/// candidates are played as one batch (every candidate once per seed) on `executor`,
/// until the budget is spent. The same plan gives the same rows on any executor and any
/// number of cores. `progress` is called after each batch.
TuneOutcome SearchTune(const TunePlan& plan, TuneExecutor& executor,
                       const std::function<void(const TuneProgress&)>& progress);

}  // namespace sim
