// The headless simulator: runs a scene for a number of fixed-delta frames and prints a
// JSON report. Used by tests, CI, benchmarks and balancing.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>

#include "apps/sim/SimReport.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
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
  CLI11_PARSE(app, argc, argv);

  if (!contentDir.empty()) platform::ContentRoot::Set(contentDir);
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

    sim::RunFigures figures;
    double totalMicros = 0;
    for (int i = 0; i < frames && exitCode == 0; ++i) {
      const auto begin = std::chrono::steady_clock::now();
      engine.RunFrame(delta);
      const double micros =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
              .count();
      totalMicros += micros;
      figures.maxFrameMicros = std::max(figures.maxFrameMicros, micros);
      ++figures.frames;
    }
    figures.meanFrameMicros = figures.frames > 0 ? totalMicros / figures.frames : 0;
    engine.Quit();

    const std::string report = sim::BuildReport(figures).dump(2);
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
