#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/sim/Sweep.h"

namespace sim {

/// Plays a batch of bot runs and returns their results in the order given. The tuner
/// hands it one batch at a time and waits for the whole batch.
class TuneExecutor {
 public:
  virtual ~TuneExecutor() = default;
  /// Whether runs can start at all; false with `error` saying why. Called once, before
  /// the first run.
  virtual bool Check(std::string& error) = 0;
  virtual std::vector<SweepResult> Run(const std::vector<SweepRun>& runs) = 0;
};

/// Runs on this machine: child processes, `options.jobs` at a time (RunSettings).
std::unique_ptr<TuneExecutor> MakeLocalExecutor(SweepOptions options);

/// Where and how batches go to a Slurm cluster.
struct SlurmOptions {
  /// The simulator, the arguments of every run and the starting content, as for a
  /// local run; the simulator's path must name the same program on every node.
  SweepOptions run;
  /// A folder every node sees at the same path: the content, each batch's runs and
  /// their results go there.
  std::filesystem::path sharedFolder;
  /// The partition to submit to; empty: the cluster's default.
  std::string partition;
};

/// Runs each batch as one Slurm job array (`sbatch --array`, one bot run per task),
/// polling `squeue` until it ends and reading the tasks' results from the shared folder. The
/// commands are found on PATH and read the cluster's usual configuration (SLURM_CONF).
std::unique_ptr<TuneExecutor> MakeSlurmExecutor(SlurmOptions options);

/// The body of one array task (`sim --tune-task BATCH`): plays run number
/// SLURM_ARRAY_TASK_ID of the batch folder's runs.json and writes its result beside it.
/// 0 when the result was written (whether or not the run went well).
int RunTuneTask(const std::filesystem::path& batchFolder);

}  // namespace sim
