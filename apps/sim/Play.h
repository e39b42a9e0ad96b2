#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/app/AppSession.h"

namespace sim {

/// How a headless run plays: for how long, with which input, and what it writes.
struct PlaySettings {
  /// Frames to run, unless `minutes` is set.
  int frames = 600;
  /// Minutes of game time from gameplay start; 0: run `frames` instead.
  double minutes = 0;
  float delta = 1.0f / 60.0f;
  /// Play with the bot's finger.
  bool bot = false;
  /// Or a scripted-input file (empty: no input).
  std::string inputPath;
  /// When set, the balancing folder to write (timeline, plots, summary).
  std::string balanceDir;
};

/// What a run leaves: its report and the process exit code (0 only when the session
/// started and nothing was logged as an error).
struct PlayResult {
  nlohmann::json report;
  int exitCode = 1;
};

/// One headless run from start to exit: the app session, the frames, the observers and
/// the report. One run at a time per process.
PlayResult Play(const platform::AppOptions& options, const PlaySettings& settings);

}  // namespace sim
