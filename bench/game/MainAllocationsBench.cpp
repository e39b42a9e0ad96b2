// Heap allocations of the main scene's frame while the avatar walks through the pegs:
// every operator new of this program goes through a counting allocator, and
// `allocs_per_frame` / `bytes_per_frame` are the means over the measured frames.
#include <benchmark/benchmark.h>

#include "bench/game/CountingAllocator.h"
#include "bench/game/GameBenchSupport.h"

namespace {

void BM_MainSceneAllocations(benchmark::State& state) {
  platform::CaptureLog quiet;
  platform::Engine engine;
  gamebench::LoadMain(engine);
  platform::InputSystem::Get().SetSource(gamebench::LoopingFinger(600));
  engine.RunFrames(120, gamebench::kFrame);
  const long long allocations = gamebench::AllocationCount();
  const long long bytes = gamebench::AllocatedBytes();
  for (auto _ : state) engine.RunFrame(gamebench::kFrame);
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] =
      static_cast<double>(gamebench::AllocationCount() - allocations) / frames;
  state.counters["bytes_per_frame"] =
      static_cast<double>(gamebench::AllocatedBytes() - bytes) / frames;
}
// The same walk as the main-scene frame benchmark.
BENCHMARK(BM_MainSceneAllocations)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
