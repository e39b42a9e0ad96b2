// Particle simulation: 10,000 live particles should step in at most 0.3 ms a frame.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"

namespace {

using namespace platform;

void BM_SimulateParticles(benchmark::State& state) {
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  ParticleSystem* particles = SceneObject::Create("fx")->AddComponent<ParticleSystem>();
  particles->maxParticles = count;
  particles->startLifetime = 1e9f;  // none dies during the run
  particles->gravityModifier = 1;
  particles->simulationSpace = SimulationSpace::World;
  particles->Stop();
  particles->Emit(count);
  for (auto _ : state) particles->Simulate(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["particles"] = particles->particleCount();
}
BENCHMARK(BM_SimulateParticles)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
