#pragma once
#include <nlohmann/json.hpp>

namespace sim {

/// What one headless run measured, printed as JSON at its end.
struct RunFigures {
  int frames = 0;
  double meanFrameMicros = 0;
  double maxFrameMicros = 0;
  double wallSeconds = 0;
};

/// The report of a run: frames, game time, log counts by level, the loaded scenes, the
/// number of live objects, the session (level, money, started) and the level in place
/// when the framework's managers are present, the statistics overlay's last text, the
/// game's figures (Game::GameFigures) when the game runs, and `timing`: the wall-clock
/// figures (frame cost, run time, speed against real time). Everything but `timing`
/// repeats exactly for the same seed, content and input.
nlohmann::json BuildReport(const RunFigures& figures);

}  // namespace sim
