// Building, settling and tearing down a large field: the main scene plus copies of the
// shipped peg template on a ground of their own, far from the rope, `pegs` in all. One
// run per row (the field is built once); the counters, in seconds of this process's CPU
// time unless named (on an idle core the same as wall time; on a shared machine the
// figure the neighbours do not move):
//   instantiate_s    copying the template into the scene
//   first_frame_s    the frame that brings the copies into the simulation
//   settle_s         frames until every added stem sleeps (at most kSettleSeconds of
//                    play, `settled` 0 when the cap was hit)
//   build_s          the three together
//   steady_frame_us  a frame of the avatar's walk with the field at rest
//   heap_mb          heap memory the field added
//   destroy_s        destroying the field's root and the frame that removes it
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <vector>

#include "bench/game/GameBenchSupport.h"
#include "game/gameplay/Peg.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"

namespace {

constexpr double kSettleSeconds = 20.0;
// Time after which settling gives up, so a slow build still finishes its row.
constexpr double kSettleCpuSeconds = 120.0;
constexpr int kSteadyFrames = 300;

struct Clock {
  static double now() {
    timespec spec{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spec);
    return static_cast<double>(spec.tv_sec) + static_cast<double>(spec.tv_nsec) * 1e-9;
  }
};

double Since(double begin) {
  return Clock::now() - begin;
}

// Heap in use (small blocks and mapped ones), not resident memory: a later row reuses
// the pages an earlier one freed, so its resident growth would read near zero.
double HeapMegabytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1e6;
}

bool AllAsleep(const std::vector<platform::RigidBody*>& stems) {
  for (const platform::RigidBody* stem : stems) {
    if (!stem->IsSleeping()) return false;
  }
  return true;
}

void BM_PegFieldBuild(benchmark::State& state) {
  const int total = static_cast<int>(state.range(0));
  platform::CaptureLog quiet;
  for (auto _ : state) {
    platform::Engine engine;
    gamebench::LoadMain(engine);
    const int shipped = static_cast<int>(Game::Peg::OnField().size());
    const double heapBefore = HeapMegabytes();

    double begin = Clock::now();
    platform::SceneObject* field = platform::SceneObject::Create("Far Field");
    platform::SceneObject* ground = platform::SceneObject::Create("Far Ground");
    ground->transform()->SetParent(field->transform(), false);
    ground->transform()->position(platform::Vec3(300, -0.5f, 0));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(total))));
    const float extent = 1.5f * static_cast<float>(side) + 10.0f;
    ground->AddComponent<platform::BoxCollider>()->size(platform::Vec3(extent, 1, extent));
    const platform::SceneObject* peg =
        platform::AssetDatabase::Current().LoadTemplate("templates/pegs/PegBasic.json");
    std::vector<platform::RigidBody*> stems;
    stems.reserve(static_cast<std::size_t>(total));
    const platform::Vec3 corner(300.0f - 0.75f * static_cast<float>(side), 0,
                                -0.75f * static_cast<float>(side));
    for (int i = 0; i < total - shipped; ++i) {
      const platform::Vec3 foot = corner + platform::Vec3(1.5f * static_cast<float>(i % side), 0,
                                                          1.5f * static_cast<float>(i / side));
      // Placed as it is made, so the peg records the pose it is put back to after a cut.
      platform::SceneObject* copy = platform::SceneObject::Instantiate(
          *peg, foot, platform::Quat(1.0f, 0.0f, 0.0f, 0.0f), field->transform());
      stems.push_back(copy->GetComponentInChildren<platform::RigidBody>());
    }
    const double instantiate = Since(begin);

    begin = Clock::now();
    engine.RunFrame(gamebench::kFrame);
    const double firstFrame = Since(begin);

    begin = Clock::now();
    int settleFrames = 0;
    const int settleCap = static_cast<int>(kSettleSeconds / gamebench::kFrame);
    while (!AllAsleep(stems) && settleFrames < settleCap && Since(begin) < kSettleCpuSeconds) {
      engine.RunFrame(gamebench::kFrame);
      ++settleFrames;
    }
    const double settle = Since(begin);
    const bool settled = AllAsleep(stems);
    const double heap = HeapMegabytes() - heapBefore;

    platform::InputSystem::Get().SetSource(gamebench::LoopingFinger(600));
    engine.RunFrames(120, gamebench::kFrame);
    begin = Clock::now();
    engine.RunFrames(kSteadyFrames, gamebench::kFrame);
    const double steady = Since(begin) / kSteadyFrames;

    begin = Clock::now();
    platform::Object::Destroy(field);
    engine.RunFrame(gamebench::kFrame);
    const double destroy = Since(begin);

    state.counters["instantiate_s"] = instantiate;
    state.counters["first_frame_s"] = firstFrame;
    state.counters["settle_s"] = settle;
    state.counters["settle_frames"] = settleFrames;
    state.counters["settled"] = settled ? 1 : 0;
    state.counters["build_s"] = instantiate + firstFrame + settle;
    state.counters["steady_frame_us"] = steady * 1e6;
    state.counters["heap_mb"] = heap;
    state.counters["destroy_s"] = destroy;
  }
  state.counters["pegs"] = total;
}
BENCHMARK(BM_PegFieldBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
