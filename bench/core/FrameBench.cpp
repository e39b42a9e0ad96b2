// Per-frame cost of the loop: idle components must cost nothing, components with an
// update hook a few nanoseconds each.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace {

using platform::Component;
using platform::Engine;
using platform::SceneObject;

struct Idle : Component {};

struct Ticking : Component {
  void Update() override { ++ticks; }
  int ticks = 0;
};

template <class C>
void Populate(int objects, int componentsEach) {
  for (int i = 0; i < objects; ++i) {
    SceneObject* object = SceneObject::Create("o");
    for (int c = 0; c < componentsEach; ++c) object->AddComponent<C>();
  }
}

void BM_EmptyFrame(benchmark::State& state) {
  Engine engine;
  engine.RunFrame(1.0f / 60);
  for (auto _ : state) engine.RunFrame(1.0f / 60);
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithIdleComponents(benchmark::State& state) {
  Engine engine;
  Populate<Idle>(static_cast<int>(state.range(0)) / 10, 10);
  engine.RunFrame(1.0f / 60);
  for (auto _ : state) engine.RunFrame(1.0f / 60);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(10000);

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  Engine engine;
  const auto count = state.range(0);
  Populate<Ticking>(static_cast<int>(count) / 10, 10);
  engine.RunFrame(1.0f / 60);
  for (auto _ : state) engine.RunFrame(1.0f / 60);
  // Time per component is the inverse of items_per_second.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
