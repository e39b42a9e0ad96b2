// The whole frame of the main scene while the avatar walks through the pegs, against the
// physics and rope phases of the same frames: `frame_us` is the mean frame, `sim_us` the
// mean time of the physics and rope steps within it, `ratio` frame / sim.
#include <benchmark/benchmark.h>

#include "bench/game/GameBenchSupport.h"

namespace {

void BM_MainSceneFrame(benchmark::State& state) {
  platform::CaptureLog quiet;
  platform::Engine engine;
  auto& timer = engine.GetSystem<gamebench::PhaseTimer>();
  gamebench::LoadMain(engine);
  platform::InputSystem::Get().SetSource(gamebench::LoopingFinger(600));
  // Walk into the field first, so the measured frames are those of play among pegs.
  engine.RunFrames(120, gamebench::kFrame);
  timer.Reset();
  double frameSeconds = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    engine.RunFrame(gamebench::kFrame);
    frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["frame_us"] = frameSeconds / frames * 1e6;
  state.counters["sim_us"] = timer.seconds() / frames * 1e6;
  state.counters["ratio"] = frameSeconds / timer.seconds();
  state.counters["money"] = Managers::CoreManager::Instance()->GameMoney();
}
// Fixed: the scene is built once per run and the walk is the same every time.
BENCHMARK(BM_MainSceneFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
