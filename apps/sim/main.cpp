// The headless simulator: runs a scene for a number of fixed-delta frames and prints a
// JSON report. Used by tests, CI, benchmarks and balancing. The exit code is 0 only when
// nothing in the run was logged as an error.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>

#include "apps/sim/SimReport.h"
#include "platform/app/AppSession.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  CLI::App app{"Runs a scene headless and prints a JSON report."};
  platform::AppOptions options;
  options.waitForRemoteConfigInFrame = true;
  int frames = 600;
  float delta = 1.0f / 60.0f;
  std::string reportPath;
  std::string inputPath;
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
  app.add_option("--input", inputPath, "Scripted input file (finger, mouse and key events)");
  CLI11_PARSE(app, argc, argv);

  bool inputOk = true;
  auto input = platform::LoadInputScript(inputPath, inputOk);
  if (!inputOk) return 1;

  platform::AppSession session(
      options, std::make_unique<platform::HeadlessBackend>(delta, std::move(input)));
  sim::RunFigures figures;
  double totalMicros = 0;
  for (int i = 0; i < frames && session.started(); ++i) {
    const auto begin = std::chrono::steady_clock::now();
    session.RunFrame();
    const double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
    totalMicros += micros;
    figures.maxFrameMicros = std::max(figures.maxFrameMicros, micros);
    ++figures.frames;
  }
  figures.meanFrameMicros = figures.frames > 0 ? totalMicros / figures.frames : 0;
  session.Quit();

  const std::string report = sim::BuildReport(figures).dump(2);
  std::cout << report << '\n';
  if (!reportPath.empty()) {
    std::ofstream out(reportPath);
    out << report << '\n';
    if (!out) platform::Log::Error("Cannot write the report to " + reportPath);
  }
  return session.ExitCode();
}
