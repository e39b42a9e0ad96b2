// What sleeping pegs cost: one physics step (bodies, rope, events) of a field in which a
// rope is dragged back and forth across the same 20 pegs, in a field of 100 pegs and in
// a field of 10,000 more sleeping ones. The counter `awake` is the number of awake bodies.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "tests/support/JointedPeg.h"

namespace {

using namespace platform;

constexpr float kStep = 0.02f;
constexpr float kSpacing = 0.5f;

SceneObject* Peg(const Vec3& foot) {
  SceneObject* stem = testsupport::MakeJointedPeg(foot, {.stemWidth = 0.1f,
                                                         .mass = 0.5f,
                                                         .limitDegrees = 60.0f,
                                                         .spring = {20.0f, 0.5f},
                                                         .headRadius = 0.15f});
  stem->transform()->GetChild(0)->sceneObject()->AddComponent<RopeCollider>();
  return stem;
}

void BM_PegFieldStep(benchmark::State& state) {
  const int sleepers = static_cast<int>(state.range(0));
  Engine engine;
  SceneObject* ground = SceneObject::Create("Ground");
  ground->transform()->position(Vec3(0, -0.5f, 0));
  ground->AddComponent<BoxCollider>()->size(Vec3(400, 1, 400));
  // The touched row: 20 pegs along z at x = 0; 80 more make the field of 100.
  std::vector<SceneObject*> row;
  for (int i = 0; i < 20; ++i) row.push_back(Peg(Vec3(0, 0, kSpacing * static_cast<float>(i))));
  for (int i = 0; i < 80; ++i) {
    Peg(Vec3(3.0f + kSpacing * static_cast<float>(i % 10), 0,
             kSpacing * static_cast<float>(i / 10)));
  }
  // The sleepers stand well away from the rope. They are put to sleep once built: left
  // to settle awake, 10,000 jointed bodies take minutes of simulation to fall asleep.
  const int side = 100;
  std::vector<RigidBody*> sleeping;
  for (int i = 0; i < sleepers; ++i) {
    sleeping.push_back(Peg(Vec3(20.0f + kSpacing * static_cast<float>(i % side), 0,
                                20.0f + kSpacing * static_cast<float>(i / side)))
                           ->GetComponent<RigidBody>());
  }
  auto handle = [](const Vec3& at) {
    SceneObject* object = SceneObject::Create("Handle");
    object->transform()->position(at);
    auto* body = object->AddComponent<RigidBody>();
    body->isKinematic(true);
    return body;
  };
  const float length = kSpacing * 20.0f;
  RigidBody* first = handle(Vec3(-1, 1.1f, -0.5f));
  RigidBody* last = handle(Vec3(-1, 1.1f, length));
  SceneObject* ropeObject = SceneObject::Create("Rope");
  auto* rope = ropeObject->AddComponent<Rope>();
  rope->useGravity = false;
  rope->BuildLine(Vec3(-1, 1.1f, -0.5f), Vec3(-1, 1.1f, length), 60);
  rope->Attach(0, first->transform());
  rope->Attach(59, last->transform());
  // Everything settles and the far pegs fall asleep.
  engine.RunFrame(kStep);
  for (RigidBody* body : sleeping) body->Sleep();
  engine.RunFrames(200, kStep);

  int frame = 0;
  auto drag = [&] {
    // Back and forth across the row, so the same pegs stay touched and awake.
    const float x = -0.25f + 0.45f * std::sin(static_cast<float>(frame++) * 0.1f);
    first->MovePosition(Vec3(x, 1.1f, -0.5f));
    last->MovePosition(Vec3(x, 1.1f, length));
  };
  for (int i = 0; i < 100; ++i) {
    drag();
    engine.RunFrame(kStep);
  }
  float maxTilt = 0.0f;
  for (auto _ : state) {
    drag();
    engine.RunFrame(kStep);
    state.PauseTiming();
    for (SceneObject* stem : row)
      maxTilt = std::max(maxTilt, Angle(stem->transform()->up(), Vec3(0, 1, 0)));
    state.ResumeTiming();
  }
  state.counters["row_max_tilt_deg"] = maxTilt;
  state.counters["awake"] = engine.GetSystem<PhysicsWorld>().awakeBodyCount();
  state.counters["pegs"] = 100 + sleepers;
  state.counters["dormant"] = engine.GetSystem<PhysicsWorld>().dormantBodyCount();
}
// A fixed count of steps: the field is rebuilt for every run, so no extra calibration runs.
BENCHMARK(BM_PegFieldStep)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(4000);

}  // namespace

BENCHMARK_MAIN();
