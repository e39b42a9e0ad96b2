// The headless simulator: runs a scene for a number of fixed-delta frames and prints a
// JSON report. Used by tests, CI, benchmarks and balancing.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "apps/sim/BalanceOutput.h"
#include "apps/sim/FeelFigures.h"
#include "apps/sim/RunLength.h"
#include "apps/sim/RunObserver.h"
#include "apps/sim/SimReport.h"
#include "apps/sim/SweepCommand.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/RemoteConfigService.h"

int main(int argc, char** argv) {
  CLI::App app{"Runs a scene headless and prints a JSON report."};
  std::string scenePath;
  int buildIndex = -1;
  int frames = 600;
  float delta = 1.0f / 60.0f;
  std::uint32_t seed = 0;
  std::string dataDir;
  std::string contentDir;
  std::string reportPath;
  std::string remoteConfig;
  double minutes = 0;
  std::string inputPath;
  std::string balanceDir;
  std::string sweepPath;
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  auto* sceneOption = app.add_option("--scene", scenePath, "Scene file (content path or file)");
  app.add_option("--build-index", buildIndex, "Scene by build index")->excludes(sceneOption);
  app.add_option("--frames", frames, "Frames to run")->check(CLI::NonNegativeNumber);
  app.add_option("--delta", delta, "Seconds per frame")->check(CLI::PositiveNumber);
  app.add_option("--seed", seed, "Seed of the engine's random stream");
  app.add_option("--data-dir", dataDir,
                 "Data folder for the preference store (default: an in-memory store)");
  app.add_option("--content-dir", contentDir, "Content root (default: the source tree's)");
  app.add_option("--report", reportPath, "Also write the report to this file");
  app.add_option("--remote-config", remoteConfig,
                 "Remote settings source: an http(s) URL or a JSON file (default: none, so "
                 "boot completes from the cache or the defaults)");
  auto* minutesOption =
      app.add_option("--minutes", minutes,
                     "Run this many minutes of game time from gameplay start (instead of "
                     "--frames)")
          ->check(CLI::PositiveNumber);
  app.add_option("--input", inputPath, "Play this scripted-input file")->check(CLI::ExistingFile);
  app.add_option("--balance", balanceDir,
                 "Write the timeline, plots and a summary into this folder (an hour of game "
                 "time unless --minutes)");
  app.add_option("--sweep", sweepPath,
                 "Run every setting of this grid of content overrides, each in its own "
                 "process, and print their feel figures")
      ->check(CLI::ExistingFile);
  app.add_option("--jobs", jobs, "Processes a sweep runs at once (default: every core)")
      ->check(CLI::PositiveNumber);
  CLI11_PARSE(app, argc, argv);
  if (!balanceDir.empty() && minutesOption->count() == 0) minutes = 60;

  if (!contentDir.empty()) platform::ContentRoot::Set(contentDir);
  if (!sweepPath.empty()) {
    // Each run gets its own copy of the content folder in force now.
    return sim::RunSweepCommand(
        {.sweepFile = sweepPath,
         .jobs = jobs,
         .childArguments = sim::ChildArguments(std::vector<std::string>(argv + 1, argv + argc))});
  }
  if (!dataDir.empty()) {
    platform::DataFolder::Set(dataDir);
    platform::Prefs::OpenDefault();
  }

  int exitCode = 0;
  {
    platform::Engine engine(platform::EngineSettings{.seed = seed});
    platform::Log::ResetCounts();
    // The frame waits for the fetch, so that a run repeats exactly.
    platform::RemoteConfigSettings remote;
    remote.source = remoteConfig;
    remote.waitInFrame = true;
    platform::RemoteConfigService::Get().Configure(remote);
    if (!scenePath.empty()) {
      if (!platform::SceneManager::LoadScene(scenePath)) exitCode = 1;
    } else if (buildIndex >= 0) {
      if (!platform::SceneManager::LoadScene(buildIndex)) exitCode = 1;
    }

    if (!inputPath.empty()) {
      std::string error;
      auto script = platform::ScriptedInput::LoadFile(inputPath, error);
      if (script) {
        platform::InputSystem::Get().SetSource(
            std::make_unique<platform::ScriptedInput>(std::move(*script)));
      } else {
        platform::Log::Error(error);
        exitCode = 1;
      }
    }

    sim::RunObserver observer;
    sim::RunLength length{.frames = frames, .minutes = minutes, .delta = delta};
    sim::RunFigures figures;
    double totalMicros = 0;
    const auto runBegin = std::chrono::steady_clock::now();
    for (int i = 0; length.Continue(i, observer.recorder()) && exitCode == 0; ++i) {
      const auto begin = std::chrono::steady_clock::now();
      engine.RunFrame(delta);
      const double micros =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
              .count();
      totalMicros += micros;
      figures.maxFrameMicros = std::max(figures.maxFrameMicros, micros);
      ++figures.frames;
      observer.AfterFrame();
    }
    figures.meanFrameMicros = figures.frames > 0 ? totalMicros / figures.frames : 0;
    figures.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - runBegin).count();
    if (length.minutes > 0 && !observer.recorder().Started()) {
      platform::Log::Error("Gameplay never started, so no minutes of play were run");
      exitCode = 1;
    }
    engine.Quit();

    nlohmann::json reportJson = sim::BuildReport(figures);
    const sim::Timeline timeline = observer.Finish(reportJson);
    if (!balanceDir.empty()) {
      std::string error;
      if (!sim::WriteBalance(balanceDir, timeline, sim::ComputeFeel(timeline), error)) {
        platform::Log::Error(error);
        exitCode = 1;
      }
    }
    const std::string report = reportJson.dump(2);
    std::cout << report << '\n';
    if (!reportPath.empty()) {
      std::ofstream out(reportPath);
      out << report << '\n';
      if (!out) {
        platform::Log::Error("Cannot write the report to " + reportPath);
        exitCode = 1;
      }
    }
  }
  return exitCode;
}
