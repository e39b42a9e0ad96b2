// The windowed player: opens the boot scene in a portrait window and plays the game with
// the mouse (finger 0), a touch screen or the keyboard. Progress is kept in the user's
// data folder unless another is given. Runs of a set number of frames (`--frames`, with
// or without `--screenshot` and `--input`) advance a fixed delta per frame, unpaced, so
// they repeat exactly. The exit code is 0 only when nothing in the run was logged as an
// error.
#include <CLI/CLI.hpp>

#include <chrono>
#include <memory>
#include <string>

#include "apps/play/inspector/Inspector.h"
#include "platform/app/AppSession.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  const auto launch = std::chrono::steady_clock::now();
  CLI::App app{"Plays the game in a window."};
  platform::AppOptions options;
  options.userDataByDefault = true;
  platform::DesktopSettings window;
  std::string inputPath;
  std::string screenshotPath;
  int frames = 0;
  float delta = 1.0f / 60.0f;
  auto* sceneOption = app.add_option("--scene", options.scene, "Scene file (content path or file)");
  app.add_option("--build-index", options.buildIndex, "Scene by build index (default: 0, boot)")
      ->excludes(sceneOption);
  app.add_option("--seed", options.seed, "Seed of the engine's random stream");
  app.add_option("--data-dir", options.dataDir,
                 "Data folder for progress, preferences and caches (default: the user's)");
  app.add_option("--content-dir", options.contentDir, "Content root (default: the source tree's)");
  app.add_option("--remote-config", options.remoteConfig,
                 "Remote settings source: an http(s) URL or a JSON file");
  app.add_option("--input", inputPath, "Scripted input file, played besides the devices");
  auto* framesOption =
      app.add_option("--frames", frames, "Frames to run, then exit (0: until closed)")
          ->check(CLI::NonNegativeNumber);
  app.add_option("--screenshot", screenshotPath, "Write the last frame as a PNG")
      ->needs(framesOption);
  app.add_option("--delta", delta, "Seconds per frame of runs with --frames")
      ->check(CLI::PositiveNumber);
  auto* widthOption =
      app.add_option("--width", window.width, "Window width")->check(CLI::PositiveNumber);
  app.add_option("--height", window.height, "Window height")->check(CLI::PositiveNumber);
  bool inspect = false;
  app.add_flag("--inspector", inspect,
               "Open the live inspector over the game (F1 hides and shows it)");
  CLI11_PARSE(app, argc, argv);

  // The inspector's windows sit in bars beside the portrait game view.
  if (inspect && widthOption->count() == 0) window.width = 1280;
  bool inputOk = true;
  auto script = platform::LoadInputScript(inputPath, inputOk);
  if (!inputOk) return 1;
  std::string error;
  auto backend = platform::DesktopBackend::Open(window, error);
  if (!backend) {
    platform::Log::Error("play: " + error);
    return 1;
  }
  platform::DesktopBackend& desktop = *backend;
  // A run of a set number of frames repeats exactly: a fixed delta, unpaced, and the
  // fetch lands in the next frame. An open-ended run plays in real time, script or not.
  if (frames > 0) {
    desktop.UseFixedDelta(delta);
    options.waitForRemoteConfigInFrame = true;
  }
  desktop.PlayScript(std::move(script));
  // Before the first scene loads, so that every object built from content has its origin.
  if (inspect) {
    desktop.AttachDevTool(std::make_unique<inspector::Inspector>());
    desktop.KeepWindowPicture(!screenshotPath.empty());
  }

  platform::AppSession session(options, std::move(backend));
  int frame = 0;
  while (session.started() && (frames == 0 || frame < frames) && session.RunFrame()) {
    if (++frame == 1) {
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launch)
              .count();
      platform::Log::Info("play: first frame drawn " + std::to_string(ms) + " ms after launch");
    }
  }
  if (!screenshotPath.empty() && session.started()) desktop.SaveScreenshot(screenshotPath);
  session.Quit();
  return session.ExitCode();
}
