// The money flow's after-update pass: every live icon pulled toward the screen point
// each frame (buffers reused, the target computed once a frame).
#include <benchmark/benchmark.h>

#include "framework/helpers/MoneyFlowController.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace {

using namespace platform;

void BM_MoneyFlowPull(benchmark::State& state) {
  Engine engine;
  const int count = static_cast<int>(state.range(0));
  SceneObject* eye = SceneObject::Create("Camera");
  eye->tag("MainCamera");
  eye->AddComponent<Camera>();
  SceneObject* holder = SceneObject::Create("Money");
  holder->SetActive(false);
  ParticleSystem* particles = holder->AddComponent<ParticleSystem>();
  particles->maxParticles = count;
  particles->playOnAwake = false;
  particles->simulationSpace = SimulationSpace::World;
  particles->startLifetime = 1000;  // none arrives during the run
  auto* flow = holder->AddComponent<Helpers::MoneyFlowController>();
  flow->flowStartLifeTime = 0;
  holder->SetActive(true);
  engine.RunFrame(1.0f / 60);
  particles->Emit(count);
  engine.RunFrame(1.0f / 60);  // every icon is in its pull
  for (auto _ : state) flow->LateUpdate();
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["particles"] = particles->particleCount();
}
BENCHMARK(BM_MoneyFlowPull)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
