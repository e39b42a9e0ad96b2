// The tween pass: 10,000 running tweens should advance in at most 0.1 ms a frame
// (10 ns a tween), and starting a tween within capacity should allocate nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

namespace {
// Counts calls of the replaced operator new in the whole process. The benchmarks use only the
// difference of two readings, and no other data is published through it, so relaxed ordering is
// enough.
std::atomic<long> g_allocations{0};
}  // namespace

// Replacing the global allocator (to count) pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // A request for zero bytes becomes one byte, because malloc(0) may return null, which would be
  // taken here for exhausted memory and throw.
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using namespace platform;
using namespace platform::tween;

// So long a duration that no tween ends while passes are timed, which keeps the load the same from
// the first pass to the last.
constexpr float kForever = 1e9f;

enum Workload { kLocalMoveLinear, kWorldMoveOutBack, kLocalScaleOutBounce };

void BM_AdvanceRunningTweens(benchmark::State& state) {
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  const auto workload = static_cast<Workload>(state.range(1));
  SetCapacity(count, 16);
  for (int i = 0; i < count; ++i) {
    Transform* target = SceneObject::Create("t")->transform();
    switch (workload) {
      case kLocalMoveLinear:
        MoveLocal(target, Vec3(1, 2, 3), kForever).SetEase(Ease::Linear);
        break;
      case kWorldMoveOutBack:
        Move(target, Vec3(1, 2, 3), kForever).SetEase(Ease::OutBack);
        break;
      case kLocalScaleOutBounce:
        ScaleLocal(target, Vec3(2), kForever).SetEase(Ease::OutBounce);
        break;
    }
  }
  engine.RunFrame(1.0f / 60);  // every tween started
  TweenSystem& system = TweenSystem::Get();
  // Calls the tween phase directly, so the loop times neither the rest of a frame nor the creation
  // of the targets above.
  for (auto _ : state) system.OnPhase(FramePhase::AfterRoutines);
  // Time per tween is the inverse of items_per_second.
  state.SetItemsProcessed(state.iterations() * count);
  // Read after the timed passes, so a value below the first argument reveals tweens that did not
  // stay active.
  state.counters["tweens"] = static_cast<double>(system.activeTweens());
}
BENCHMARK(BM_AdvanceRunningTweens)
    ->ArgNames({"tweens", "workload"})
    ->Args({10000, kLocalMoveLinear})
    ->Args({10000, kWorldMoveOutBack})
    ->Args({10000, kLocalScaleOutBounce});

void BM_StartTweenWithinCapacity(benchmark::State& state) {
  Engine engine;
  SetCapacity(1000, 16);
  Transform* target = SceneObject::Create("t")->transform();
  const auto completed = [] {};
  long allocations = 0;
  for (auto _ : state) {
    const long before = g_allocations.load(std::memory_order_relaxed);
    Tween tween = MoveLocal(target, Vec3(1), 1.0f).SetEase(Ease::OutBack).OnComplete(completed);
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
    // Killed after the second reading, so allocations of the kill are left out of the count
    // although its time is measured. Without it tweens would pile up past the capacity of 1000, as
    // no frame runs here to end them.
    tween.Kill();
  }
  state.counters["allocations_per_start"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartTweenWithinCapacity);

void BM_StartSequenceWithinCapacity(benchmark::State& state) {
  Engine engine;
  SetCapacity(1000, 100);
  Transform* target = SceneObject::Create("t")->transform();
  long allocations = 0;
  for (auto _ : state) {
    const long before = g_allocations.load(std::memory_order_relaxed);
    Sequence sequence = NewSequence();
    // The two readings enclose NewSequence, the three tweens and the callback, so the counter is
    // per whole sequence, not per tween: 6 allocations in each start would report 6, not 2.
    sequence.Append(MoveLocal(target, Vec3(1), 0.5f))
        .Join(ScaleLocal(target, Vec3(1), 0.25f))
        .Append(JumpLocal(target, Vec3(0), 2, 1, 0.25f))
        .OnComplete([] {});
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
    sequence.Kill();
  }
  state.counters["allocations_per_start"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartSequenceWithinCapacity);

}  // namespace

BENCHMARK_MAIN();
