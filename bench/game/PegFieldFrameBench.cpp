// What untouched pegs cost the whole frame: the main scene with the avatar's walk
// through its first field, plus extra pegs of the shipped template standing asleep on a
// ground of their own, far from the rope: 100 pegs in all against 10,000. `ratio` is
// read off the two rows' times.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/game/GameBenchSupport.h"
#include "game/gameplay/Peg.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Find.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace {

void BM_PegFieldFrame(benchmark::State& state) {
  const int total = static_cast<int>(state.range(0));
  platform::CaptureLog quiet;
  platform::Engine engine;
  gamebench::LoadMain(engine);
  const int shipped = static_cast<int>(Game::Peg::OnField().size());
  platform::SceneObject* ground = platform::SceneObject::Create("Far Ground");
  ground->transform()->position(platform::Vec3(300, -0.5f, 0));
  ground->AddComponent<platform::BoxCollider>()->size(platform::Vec3(400, 1, 400));
  const platform::SceneObject* peg =
      platform::AssetDatabase::Current().LoadTemplate("templates/pegs/PegBasic.json");
  std::vector<platform::RigidBody*> stems;
  const int side = 100;
  for (int i = 0; i < total - shipped; ++i) {
    const platform::Vec3 foot(150.0f + 1.5f * static_cast<float>(i % side), 0,
                              -150.0f + 1.5f * static_cast<float>(i / side));
    platform::SceneObject* copy = platform::SceneObject::Instantiate(*peg);
    copy->transform()->position(foot);
    stems.push_back(copy->GetComponentInChildren<platform::RigidBody>());
  }
  engine.RunFrames(30, gamebench::kFrame);
  // Left to settle, thousands of jointed stems take minutes of play to fall asleep.
  for (platform::RigidBody* stem : stems) stem->Sleep();
  platform::InputSystem::Get().SetSource(gamebench::LoopingFinger(600));
  engine.RunFrames(120, gamebench::kFrame);
  for (auto _ : state) engine.RunFrame(gamebench::kFrame);
  state.counters["pegs"] = static_cast<double>(Game::Peg::OnField().size());
  state.counters["money"] = Managers::CoreManager::Instance()->GameMoney();
  state.counters["awake"] = engine.GetSystem<platform::PhysicsWorld>().awakeBodyCount();
  state.counters["dormant"] = engine.GetSystem<platform::PhysicsWorld>().dormantBodyCount();
}
BENCHMARK(BM_PegFieldFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
