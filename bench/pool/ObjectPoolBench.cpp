// Cost of handing out and taking back a pooled copy (one per cut peg in play), against
// instantiating and destroying a copy each time, and of the per-frame sweep with many
// copies out.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/pool/ObjectPool.h"

namespace {

using namespace platform;

const Quat kNoRotation(1, 0, 0, 0);

void BM_SpawnAndReturnReused(benchmark::State& state) {
  Engine engine;
  SceneObject* coin = SceneObject::CreateUnborn("Coin");
  ObjectPool& pool = ObjectPool::Get();
  pool.Return(pool.Spawn(coin, Vec3(0.0f), kNoRotation));
  for (auto _ : state) {
    SceneObject* copy = pool.Spawn(coin, Vec3(1, 2, 3), kNoRotation);
    pool.Return(copy);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_SpawnAndReturnReused);

void BM_InstantiateAndDestroy(benchmark::State& state) {
  Engine engine;
  SceneObject* coin = SceneObject::CreateUnborn("Coin");
  for (auto _ : state) {
    SceneObject* copy = SceneObject::Instantiate(*coin, Vec3(1, 2, 3), kNoRotation);
    Object::DestroyImmediate(copy);
  }
}
BENCHMARK(BM_InstantiateAndDestroy);

void BM_FrameWithCopiesOut(benchmark::State& state) {
  Engine engine;
  SceneObject* coin = SceneObject::CreateUnborn("Coin");
  for (int i = 0; i < state.range(0); ++i) ObjectPool::Get().Spawn(coin, Vec3(0.0f), kNoRotation);
  engine.RunFrame(1.0f / 60);
  for (auto _ : state) engine.RunFrame(1.0f / 60);
}
BENCHMARK(BM_FrameWithCopiesOut)->Arg(0)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
