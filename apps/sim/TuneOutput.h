#pragma once
#include <filesystem>
#include <string>

#include "apps/sim/TuneFile.h"
#include "apps/sim/TuneSearch.h"

namespace sim {

/// One row per candidate: candidate, batch, one column per axis (its label), one per
/// target (the worst over the seeds; empty when it never happened), distance,
/// objective, met (1 or 0), failure, and last batchSeconds, the only column that
/// differs between two runs of the same tune.
std::string TuneCsv(const TunePlan& plan, const TuneOutcome& outcome);

/// The Markdown summary: the runs spent, the best setting beside the starting one, its
/// figures against the targets and how to apply it.
std::string TuneSummary(const TunePlan& plan, const TuneOutcome& outcome);

/// The gnuplot script that draws tune.png and tune.svg from tune.csv in its working
/// folder: the objective over the candidates (with the best so far), then each target's
/// figure with its limit.
std::string TunePlotScript(const TunePlan& plan);

/// Writes tune.csv, summary.md, best.patch.json, tune.gp and the plots into `folder`
/// (made when missing). False with `error` naming the file or tool that failed; files
/// already written stay.
bool WriteTuneOutput(const std::filesystem::path& folder, const TunePlan& plan,
                     const TuneOutcome& outcome, std::string& error);

}  // namespace sim
