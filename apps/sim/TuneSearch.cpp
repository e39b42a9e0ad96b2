/*
 * Runs a budgeted CMA-ES search whose candidates are played in batches instead of one by one.
 * SearchTune plays a first generation, then repeatedly evolves a copy of the algorithm;
 * ReplayProblem answers from the scores in the shared ReplayState and notes the settings it lacks.
 * Noted settings are played, scored by ScoreCandidate and added to the known scores, and the same
 * step is replayed. The copy replaces the real state only after a replay in which nothing was
 * lacking.
 */
#include "apps/sim/TuneSearch.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>

#include <pagmo/algorithm.hpp>
#include <pagmo/algorithms/cmaes.hpp>
#include <pagmo/population.hpp>
#include <pagmo/problem.hpp>

#include "apps/sim/TuneObjective.h"

namespace sim {
namespace {

using Json = nlohmann::json;
using Setting = std::vector<Json>;

// CMA-ES asks for one candidate at a time and only updates its state once a whole
// generation is scored. So a generation is found by replaying the algorithm from a copy
// of its state against what is known: the candidates it asks for and nobody has played
// are noted (and given a stand-in score), played together as one batch, and the same
// copy replayed again, now meeting only known scores. Every call is deterministic, so
// the replay asks for exactly the noted candidates.
struct ReplayState {
  // Borrowed from SearchTune's caller, so it has to outlive the search.
  const TunePlan* plan = nullptr;
  // Objective by KeyOf. Scores are added and not removed, so a setting met again in a later
  // generation is not played again.
  std::map<std::string, double> known;
  // In the order the algorithm asked, which becomes the order of the candidates. `missingKeys`
  // keeps duplicates out.
  std::vector<Setting> missing;
  std::set<std::string> missingKeys;
};

// Built from the rounded setting, not the unit coordinates, so nearby points that round to the
// same values share one score.
std::string KeyOf(const Setting& setting) {
  return Json(setting).dump();
}

Setting SettingAt(const TunePlan& plan, const pagmo::vector_double& units) {
  Setting setting;
  for (std::size_t i = 0; i < plan.axes.size(); ++i) {
    setting.push_back(ValueAt(plan.axes[i], units[i], plan.significantDigits));
  }
  return setting;
}

struct ReplayProblem {
  // Shared on purpose: pagmo copies the problem along with populations, and each copy has to see
  // the same scores and add to the same list.
  std::shared_ptr<ReplayState> state;

  pagmo::vector_double fitness(const pagmo::vector_double& units) const {
    const Setting setting = SettingAt(*state->plan, units);
    const std::string key = KeyOf(setting);
    if (const auto found = state->known.find(key); found != state->known.end()) {
      return {found->second};
    }
    if (state->missingKeys.insert(key).second) state->missing.push_back(setting);
    return {kFailedObjective};
  }
  std::pair<pagmo::vector_double, pagmo::vector_double> get_bounds() const {
    // pagmo needs a problem type that can be default-constructed; such an object has no state, so
    // it reports one dimension.
    const std::size_t count = state ? state->plan->axes.size() : 1;
    return {pagmo::vector_double(count, 0.0), pagmo::vector_double(count, 1.0)};
  }
};

// pagmo's default population for the number of axes, and never below what CMA-ES takes.
int PopulationOf(const TunePlan& plan) {
  if (plan.population > 0) return plan.population;
  const double axes = static_cast<double>(plan.axes.size());
  // 10 axes give 4 + floor(6.9) = 10; a single axis gives 4, which is raised to 5.
  return std::max(5, 4 + static_cast<int>(std::floor(3 * std::log(axes))));
}

// Reaching a setting already played costs nothing; this many generations in a row of
// nothing new means the search has settled.
constexpr int kMostIdleGenerations = 25;
// How far CMA-ES first looks, in unit coordinates.
constexpr double kFirstStep = 0.3;

}  // namespace

std::vector<ContentOverride> OverridesOf(const TunePlan& plan, const Setting& setting) {
  std::vector<ContentOverride> overrides;
  for (std::size_t i = 0; i < plan.axes.size() && i < setting.size(); ++i) {
    const TuneAxis& axis = plan.axes[i];
    overrides.push_back(
        {axis.file, axis.pointer, ContentValue(axis, setting[i], plan.significantDigits)});
  }
  return overrides;
}

TuneRow ScoreCandidate(const TunePlan& plan, Setting setting,
                       const std::vector<SweepResult>& seedRuns) {
  TuneRow row;
  row.setting = std::move(setting);
  row.distance = DistanceFromStart(plan.axes, row.setting);
  std::vector<FeelFigures> feels;
  for (const SweepResult& run : seedRuns) {
    // The first failure in seed order is the one reported.
    if (!run.failure.empty() && row.failure.empty()) row.failure = run.failure;
    feels.push_back(run.feel);
  }
  if (!row.failure.empty() || feels.empty()) {
    if (row.failure.empty()) row.failure = "no run";
    row.objective = kFailedObjective;
    row.figures.assign(plan.targets.size(), std::nullopt);
    return row;
  }
  std::vector<double> shortfalls;
  for (const TuneTarget& target : plan.targets) {
    row.figures.push_back(WorstOverSeeds(feels, target));
    shortfalls.push_back(Shortfall(row.figures.back(), target, plan.margin, plan.minutes * 60));
  }
  row.objective = Objective(row.distance, shortfalls);
  // Objective stays below 1 exactly when no target has a shortfall, so this needs no second check
  // of the targets.
  row.met = row.objective < 1;
  return row;
}

TuneOutcome SearchTune(const TunePlan& plan, TuneExecutor& executor,
                       const std::function<void(const TuneProgress&)>& progress) {
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
  TuneOutcome outcome;
  const int seeds = static_cast<int>(plan.seeds.size());
  auto runsLeft = [&] { return plan.budget.runs > 0 ? plan.budget.runs - outcome.runs : INT_MAX; };
  auto timeLeft = [&] { return plan.budget.seconds <= 0 || elapsed() < plan.budget.seconds; };
  auto state = std::make_shared<ReplayState>();
  state->plan = &plan;

  // Plays what fits in the budget; false when not all of `settings` did.
  auto play = [&](const std::vector<Setting>& settings) {
    // Only whole candidates are played, since a score needs every seed. With 3 seeds and 8 runs
    // left, 2 candidates fit and 2 runs stay unspent. The division requires a plan with at least
    // one seed.
    const std::size_t fit =
        std::min(settings.size(), static_cast<std::size_t>(std::max(0, runsLeft() / seeds)));
    if (fit == 0) return false;
    std::vector<SweepRun> runs;
    for (std::size_t i = 0; i < fit; ++i) {
      for (int seed : plan.seeds) {
        runs.push_back({OverridesOf(plan, settings[i]), {"--seed", std::to_string(seed)}});
      }
    }
    const double batchStart = elapsed();
    const std::vector<SweepResult> results = executor.Run(runs);
    const double batchSeconds = elapsed() - batchStart;
    const int batch = outcome.rows.empty() ? 1 : outcome.rows.back().batch + 1;
    for (std::size_t i = 0; i < fit; ++i) {
      // Runs were queued candidate by candidate, so with 3 seeds candidate 1 (from 0) owns results
      // 3 to 5. This relies on the executor returning results in the order of `runs`.
      const std::vector<SweepResult> seedRuns(results.begin() + static_cast<long>(i) * seeds,
                                              results.begin() + static_cast<long>(i + 1) * seeds);
      TuneRow row = ScoreCandidate(plan, settings[i], seedRuns);
      row.candidate = static_cast<int>(outcome.rows.size()) + 1;
      row.batch = batch;
      row.batchSeconds = batchSeconds;
      state->known[KeyOf(row.setting)] = row.objective;
      outcome.rows.push_back(std::move(row));
    }
    outcome.runs += static_cast<int>(runs.size());
    for (std::size_t i = 0; i < outcome.rows.size(); ++i) {
      // Strictly less, so the earlier of two equal candidates stays the best.
      if (!outcome.best || outcome.rows[i].objective < outcome.rows[*outcome.best].objective) {
        outcome.best = i;
      }
    }
    if (progress) {
      const double spent = elapsed();
      double left = plan.budget.seconds > 0 ? std::max(0.0, plan.budget.seconds - spent) : 0;
      if (plan.budget.runs > 0) {
        // Average time per run times the runs left: 60 s for 30 runs with 15 to go gives 30 s.
        // With both budgets set, the smaller estimate counts.
        const double byRuns = spent / outcome.runs * std::max(0, runsLeft());
        left = plan.budget.seconds > 0 ? std::min(left, byRuns) : byRuns;
      }
      // The pointer leads into `outcome.rows`, which may reallocate in the next batch, so a
      // callback must not keep it.
      progress({outcome.runs, plan.budget.runs, spent, left, &outcome.rows[*outcome.best]});
    }
    return fit == settings.size();
  };

  // The first generation: the starting content and points spread over the whole box.
  const int population = PopulationOf(plan);
  std::mt19937 random(plan.searchSeed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<pagmo::vector_double> first;
  pagmo::vector_double start;
  for (const TuneAxis& axis : plan.axes) start.push_back(UnitOf(axis, StartOf(axis)));
  first.push_back(start);
  while (static_cast<int>(first.size()) < population) {
    pagmo::vector_double point;
    for (std::size_t i = 0; i < plan.axes.size(); ++i) point.push_back(unit(random));
    first.push_back(point);
  }
  std::vector<Setting> firstSettings;
  std::set<std::string> seen;
  for (const auto& point : first) {
    Setting setting = SettingAt(plan, point);
    // Rounding and integer axes can turn different points into one setting, which is played only
    // once.
    if (seen.insert(KeyOf(setting)).second) firstSettings.push_back(std::move(setting));
  }
  // Rows that did fit are kept, with their best. The time budget is not looked at until the loop
  // below.
  if (!play(firstSettings)) {
    outcome.stopReason = "the budget ran out in the first generation";
    outcome.wallSeconds = elapsed();
    return outcome;
  }

  pagmo::problem problem{ReplayProblem{state}};
  pagmo::population generation{problem, 0u, plan.searchSeed};
  // Duplicate points go in as well, so the population keeps its full size. Passing the score
  // avoids a call to `fitness`, and `at` finds each one because `play` returned true.
  for (const auto& point : first) {
    generation.push_back(point, {state->known.at(KeyOf(SettingAt(plan, point)))});
  }
  // One generation per evolve call, with -1 leaving the rates to pagmo. The first `true` keeps the
  // adapted state between calls, without which each generation would start afresh; the second
  // keeps points inside the bounds.
  pagmo::algorithm algorithm{
      pagmo::cmaes(1, -1, -1, -1, -1, kFirstStep, 1e-12, 1e-12, true, true, plan.searchSeed)};
  int idle = 0;
  while (true) {
    if (!timeLeft()) {
      outcome.stopReason = "the wall-time budget is spent";
      break;
    }
    // Copies carry the random state too, so a replay from the untouched originals asks for the
    // same points.
    pagmo::algorithm trial = algorithm;
    pagmo::population next = generation;
    state->missing.clear();
    state->missingKeys.clear();
    next = trial.evolve(next);
    if (state->missing.empty()) {
      algorithm = trial;
      generation = next;
      if (++idle >= kMostIdleGenerations) {
        outcome.stopReason = "the search settled on one setting";
        break;
      }
      continue;
    }
    idle = 0;
    // On success neither original has moved, so the next pass repeats this generation with the
    // scores now known.
    if (!play(state->missing)) {
      outcome.stopReason = "the run budget is spent";
      break;
    }
  }
  outcome.wallSeconds = elapsed();
  return outcome;
}

}  // namespace sim
