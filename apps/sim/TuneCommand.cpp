/*
 * Runs a tuning search from the command line. The tune file is read under a size limit and parsed
 * into a plan, an executor is chosen to run the simulator locally or through Slurm, and the search
 * uses it to try candidates. The results are written to the output folder, with a one-line summary
 * on standard output. Each stage needs the one before it, and a failure is logged and ends the
 * command with 1.
 */
#include "apps/sim/TuneCommand.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include <fmt/format.h>

#include "apps/sim/ChildProcess.h"
#include "apps/sim/TuneExecutor.h"
#include "apps/sim/TuneOutput.h"
#include "apps/sim/TuneSearch.h"
#include "platform/assets/ContentRoot.h"
#include "platform/core/DataFile.h"
#include "platform/core/Log.h"

namespace sim {
namespace {

constexpr std::size_t kMostTuneFileBytes = 1 << 20;

std::optional<std::string> ReadTuneFile(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  // One byte more than the limit is requested, so an oversized file shows itself without being
  // read to its end.
  std::string text(kMostTuneFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets both the fail and end-of-file flags, which is the normal
  // case here. Failure without end-of-file, as when the file did not open, is an error.
  if (in.bad() || (!in && !in.eof())) {
    error = file + ": cannot read the file";
    return std::nullopt;
  }
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMostTuneFileBytes) {
    error = file + ": larger than a tune file can be (1 MiB)";
    return std::nullopt;
  }
  return text;
}

// Rounds to whole seconds before splitting, so 59.6 gives "1m00s" rather than "60s", and 125 gives
// "2m05s".
std::string Clock(double seconds) {
  const int whole = static_cast<int>(seconds + 0.5);
  return whole >= 60 ? fmt::format("{}m{:02}s", whole / 60, whole % 60) : fmt::format("{}s", whole);
}

void PrintProgress(const TuneProgress& progress) {
  const TuneRow& best = *progress.best;
  const std::string runs = progress.runsBudget > 0
                               ? fmt::format("{}/{}", progress.runsDone, progress.runsBudget)
                               : std::to_string(progress.runsDone);
  // The carriage return rewrites the same terminal line, and the trailing blanks cover leftovers
  // of a slightly longer previous text. Standard error keeps this out of the summary on standard
  // output.
  std::fprintf(stderr, "\rtune: %s runs, best %.4g (%s), %s elapsed, about %s left   ",
               runs.c_str(), best.objective,
               best.met ? "every target met" : (best.failure.empty() ? "targets missed" : "failed"),
               Clock(progress.elapsedSeconds).c_str(), Clock(progress.secondsLeft).c_str());
  std::fflush(stderr);
}

}  // namespace

int RunTuneCommand(const TuneCommand& command) {
  std::string error;
  const auto text = ReadTuneFile(command.tuneFile, error);
  const std::filesystem::path content = platform::ContentRoot::Get();
  // When reading failed, the parser is skipped and `error` still holds the reader's message.
  const auto plan = text ? ReadTune(*text, command.tuneFile, content, error) : std::nullopt;
  if (!plan) {
    platform::Log::Error(error);
    return 1;
  }
  const std::filesystem::path simulator = ChildProcess::ThisProgram(error);
  if (simulator.empty()) {
    platform::Log::Error(error);
    return 1;
  }
  std::vector<std::string> childArguments = command.childArguments;
  // The play time comes from the plan and is added after the caller's arguments, so each run gets
  // the same length.
  childArguments.insert(childArguments.end(), {"--minutes", fmt::format("{:g}", plan->minutes)});
  const SweepOptions run{.simulator = simulator,
                         .childArguments = childArguments,
                         .contentRoot = content,
                         .jobs = command.jobs};
  std::unique_ptr<TuneExecutor> executor;
  if (command.executor == "slurm") {
    const std::filesystem::path shared =
        command.sharedFolder.empty() ? command.outFolder / "slurm" : command.sharedFolder;
    // The path is made absolute so that it no longer depends on the current working directory.
    executor = MakeSlurmExecutor({.run = run,
                                  .sharedFolder = std::filesystem::absolute(shared),
                                  .partition = command.partition});
  } else {
    executor = MakeLocalExecutor(run);
  }
  // Checked before the search, so an unusable executor ends the command before any candidate is
  // tried.
  if (!executor->Check(error)) {
    platform::Log::Error("--executor " + command.executor + ": " + error);
    return 1;
  }
  // Without progress output the search receives an empty function.
  const TuneOutcome outcome =
      SearchTune(*plan, *executor,
                 command.progress ? PrintProgress : std::function<void(const TuneProgress&)>());
  // Ends the line that the progress text kept rewriting.
  if (command.progress) std::fprintf(stderr, "\n");
  if (!WriteTuneOutput(command.outFolder, *plan, outcome, error)) {
    platform::Log::Error("Cannot write the tune's output: " + error);
    return 1;
  }
  // `best` may hold no index, so it is tested before it is used. Missed targets change only the
  // summary text; the exit code is still 0.
  const bool met = outcome.best && outcome.rows[*outcome.best].met;
  std::cout << fmt::format("tune: {} runs, {} candidates, {}; see {}\n", outcome.runs,
                           outcome.rows.size(),
                           met ? "every target met" : "no candidate met every target",
                           (command.outFolder / "summary.md").string());
  return 0;
}

}  // namespace sim
