// The headless simulator: runs a scene for a number of fixed-delta frames and prints a
// JSON report. Used by tests, CI, benchmarks and balancing. The exit code is 0 only when
// nothing in the run was logged as an error.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <thread>

#include "apps/sim/Play.h"
#include "apps/sim/SweepCommand.h"
#include "apps/sim/TuneCommand.h"
#include "apps/sim/TuneExecutor.h"
#include "platform/app/AppSession.h"
#include "platform/assets/ContentRoot.h"
#include "platform/core/Log.h"

// Parses the command line, then takes the first path that applies: a single tune task, a sweep, a
// tune, or one run through Play. Each of the first three returns at once, so --sweep given with
// --tune runs only the sweep. Sweep and tune build their children's arguments from the raw argv,
// while the single run uses the parsed variables. Only that last path prints the report here and
// writes the --report file.
int main(int argc, char** argv) {
  CLI::App app{"Runs a scene headless and prints a JSON report."};
  platform::AppOptions options;
  // Waiting inside the frame keeps the moment the remote settings arrive from depending on network
  // speed, so equal runs stay equal.
  options.waitForRemoteConfigInFrame = true;
  int frames = 600;
  float delta = 1.0f / 60.0f;
  std::string reportPath;
  std::string inputPath;
  double minutes = 0;
  std::string balanceDir;
  std::string sweepPath;
  // hardware_concurrency may return 0 when the count is unknown; the maximum keeps at least one
  // job.
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  auto* sceneOption = app.add_option("--scene", options.scene, "Scene file (content path or file)");
  app.add_option("--build-index", options.buildIndex, "Scene by build index (default: 0)")
      ->excludes(sceneOption);
  app.add_option("--frames", frames, "Frames to run")->check(CLI::NonNegativeNumber);
  app.add_option("--delta", delta, "Seconds per frame")->check(CLI::PositiveNumber);
  app.add_option("--seed", options.seed, "Seed of the engine's random stream");
  app.add_option("--data-dir", options.dataDir,
                 "Data folder for preferences and caches (default: a temporary folder, "
                 "removed at exit)");
  app.add_option("--content-dir", options.contentDir, "Content root (default: the source tree's)");
  app.add_option("--report", reportPath, "Also write the report to this file");
  app.add_option("--remote-config", options.remoteConfig,
                 "Remote settings source: an http(s) URL or a JSON file (default: none, so "
                 "boot completes from the cache or the defaults)");
  auto* inputOption =
      app.add_option("--input", inputPath, "Scripted input file (finger, mouse and key events)");
  bool bot = false;
  // The exclusion covers only flags the user typed. The default set after parsing bypasses it, so
  // that code tests inputPath itself.
  app.add_flag("--bot", bot,
               "Play with the bot's finger (the default of --balance and --sweep without "
               "--input)")
      ->excludes(inputOption);
  // Kept so that count() can tell whether the user gave --minutes; the defaults below differ by
  // mode.
  auto* minutesOption =
      app.add_option("--minutes", minutes,
                     "Run this many minutes of game time from gameplay start (instead of "
                     "--frames)")
          ->check(CLI::PositiveNumber);
  app.add_option("--balance", balanceDir,
                 "Write the timeline, plots and a summary into this folder (an hour of game "
                 "time unless --minutes)");
  app.add_option("--sweep", sweepPath,
                 "Run every setting of this grid of content overrides, each in its own "
                 "process, and print their feel figures (15 minutes of game time unless "
                 "--minutes)")
      ->check(CLI::ExistingFile);
  app.add_option("--jobs", jobs, "Processes a sweep or tune runs at once (default: every core)")
      ->check(CLI::PositiveNumber);
  sim::TuneCommand tune;
  app.add_option("--tune", tune.tuneFile,
                 "Search the settings this tune file names until the feel targets are met; "
                 "writes best.patch.json, tune.csv, summary.md and plots into --out")
      ->check(CLI::ExistingFile);
  app.add_option("--out", tune.outFolder, "Output folder of --tune");
  app.add_option("--executor", tune.executor, "Where --tune plays its runs (default: local)")
      ->check(CLI::IsMember({"local", "slurm"}));
  app.add_option("--shared-dir", tune.sharedFolder,
                 "Slurm: a folder every node sees at the same path (default: <out>/slurm)");
  app.add_option("--slurm-partition", tune.partition,
                 "Slurm: the partition (default: the "
                 "cluster's)");
  std::string tuneTask;
  // The empty group hides the option from --help.
  app.add_option("--tune-task", tuneTask, "")->group("");
  // Returns from main here on a bad argument or after --help, so the code below sees only checked
  // values.
  CLI11_PARSE(app, argc, argv);
  if (!tuneTask.empty()) return sim::RunTuneTask(tuneTask);
  // "--balance out" alone runs 60 minutes; with "--minutes 5" it stays at 5.
  if (!balanceDir.empty() && minutesOption->count() == 0) minutes = 60;
  if ((!balanceDir.empty() || !sweepPath.empty()) && inputPath.empty()) bot = true;

  if (!sweepPath.empty()) {
    // Skips argv[0], the program's own name.
    std::vector<std::string> forwarded(argv + 1, argv + argc);
    // Every feel target is decided within fifteen minutes of play.
    if (minutesOption->count() == 0) forwarded.insert(forwarded.end(), {"--minutes", "15"});
    // Each run gets its own copy of the content folder in force here.
    platform::ContentRoot::Set(options.contentDir);
    // The children get text arguments, so a default set only in a local variable does not reach
    // them. That is why the 15 minutes are appended as text and bot is handed over separately.
    return sim::RunSweepCommand({.sweepFile = sweepPath,
                                 .jobs = jobs,
                                 .childArguments = sim::ChildArguments(forwarded, bot)});
  }

  if (!tune.tuneFile.empty()) {
    // The parser cannot demand --out, because only --tune needs it. Checking here stops before any
    // run starts.
    if (tune.outFolder.empty()) {
      platform::Log::Error("--tune needs --out DIR, the folder for what it finds");
      return 1;
    }
    platform::ContentRoot::Set(options.contentDir);
    tune.jobs = jobs;
    // Passes true rather than bot, since the defaulting above covers only --balance and --sweep.
    tune.childArguments =
        sim::ChildArguments({argv + 1, argv + argc}, true,
                            {"--tune", "--out", "--executor", "--shared-dir", "--slurm-partition",
                             "--seed", "--minutes", "--frames"});
    return sim::RunTuneCommand(tune);
  }

  // Both lengths go along: minutes is still 0 here when neither --minutes nor --balance was given,
  // and frames then sets the length.
  sim::PlayResult result = sim::Play(options, {.frames = frames,
                                               .minutes = minutes,
                                               .delta = delta,
                                               .bot = bot,
                                               .inputPath = inputPath,
                                               .balanceDir = balanceDir});
  const std::string report = result.report.dump(2);
  std::cout << report << '\n';
  if (!reportPath.empty()) {
    // A failed open leaves the stream in a failed state, so the one test after the write catches
    // that too. The run then exits with 1 even if it went well, with the report already on
    // standard output.
    std::ofstream out(reportPath);
    out << report << '\n';
    if (!out) {
      platform::Log::Error("Cannot write the report to " + reportPath);
      return 1;
    }
  }
  return result.exitCode;
}
