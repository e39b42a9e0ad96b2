// Simulation speed of balancing: the bot playing the main scene from the boot scene, in
// game minutes per run, on one core. The target is an hour of play in a minute of wall
// time (60 times real time); the counter timesRealTime is game time over wall time.
#include <benchmark/benchmark.h>

#include "apps/sim/Play.h"
#include "platform/core/Log.h"

namespace {

void BM_BotPlaysTheMainScene(benchmark::State& state) {
  const double minutes = static_cast<double>(state.range(0));
  platform::Log::SetConsoleEnabled(false);
  double timesRealTime = 0;
  for (auto _ : state) {
    platform::AppOptions options;
    options.waitForRemoteConfigInFrame = true;
    const sim::PlayResult result = sim::Play(options, {.minutes = minutes, .bot = true});
    timesRealTime = result.report["timing"]["timesRealTime"].get<double>();
    if (result.exitCode != 0) state.SkipWithError("the run failed");
  }
  state.counters["timesRealTime"] = timesRealTime;
  state.counters["gameMinutes"] = minutes;
}
BENCHMARK(BM_BotPlaysTheMainScene)->Arg(1)->Arg(60)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
