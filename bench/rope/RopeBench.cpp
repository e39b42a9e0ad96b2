// Rope step cost, and the same hanging rope simulated by Bullet's own soft-body rope,
// at the same particle count, step and gravity. Counters:
//   per_particle_substep     seconds for one particle for one substep (our rope)
//   stretch_error            (length along the particles - rest length) / rest length
//                            once settled, hanging from one end
#include <benchmark/benchmark.h>

#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeCollider.h"
#include "platform/rope/RopeSystem.h"

namespace {

using namespace platform;

constexpr float kStep = 0.02f;
constexpr float kSegment = 0.05f;
constexpr int kSettleSteps = 400;

void AddRopeCollider(SceneObject* object) {
  object->AddComponent<RopeCollider>();
}

// A rope lying in a wave over the ground and across a row of spheres, so that every
// step has contacts.
void BM_RopeStepWithCollisions(benchmark::State& state) {
  const int particles = static_cast<int>(state.range(0));
  Engine engine;
  SceneObject* ground = SceneObject::Create("Ground");
  ground->transform()->position(Vec3(0, -0.5f, 0));
  ground->AddComponent<BoxCollider>()->size(Vec3(200, 1, 200));
  AddRopeCollider(ground);
  const float length = kSegment * static_cast<float>(particles - 1);
  for (int i = 0; i < 10; ++i) {
    SceneObject* bump = SceneObject::Create("Bump");
    bump->transform()->position(Vec3(length * (static_cast<float>(i) + 0.5f) / 10.0f, 0, 0));
    bump->AddComponent<SphereCollider>()->radius(0.15f);
    AddRopeCollider(bump);
  }
  SceneObject* object = SceneObject::Create("Rope");
  auto* rope = object->AddComponent<Rope>();
  rope->BuildLine(Vec3(0, 0.3f, 0), Vec3(length, 0.3f, 0), particles);
  RopeSystem& system = engine.GetSystem<RopeSystem>();
  engine.RunFrames(50, kStep);
  std::size_t contacts = 0;
  for (auto _ : state) {
    system.Step();
    contacts += rope->contacts().size();
    benchmark::DoNotOptimize(rope->positions().data());
  }
  const double substeps = static_cast<double>(rope->substeps);
  // Seconds per particle and substep (printed with an SI prefix, e.g. "6n").
  state.counters["per_particle_substep"] = benchmark::Counter(
      static_cast<double>(particles) * substeps,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["contacts_per_step"] =
      static_cast<double>(contacts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RopeStepWithCollisions)->Arg(40)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Our rope hanging from one end, stepped on its own.
void BM_HangingRope(benchmark::State& state) {
  const int particles = static_cast<int>(state.range(0));
  const int substeps = static_cast<int>(state.range(1));
  Engine engine;
  SceneObject* anchor = SceneObject::Create("Anchor");
  anchor->transform()->position(Vec3(0, 100, 0));
  SceneObject* object = SceneObject::Create("Rope");
  auto* rope = object->AddComponent<Rope>();
  rope->substeps = substeps;
  rope->collisions = false;
  // Built hanging straight down at its rest length, so what is measured is the sag
  // under its own weight once settled.
  rope->BuildLine(Vec3(0, 100, 0), Vec3(0, 100 - kSegment * static_cast<float>(particles - 1), 0),
                  particles);
  rope->Attach(0, anchor->transform());
  RopeSystem& system = engine.GetSystem<RopeSystem>();
  for (int i = 0; i < kSettleSteps; ++i) system.Step();
  for (auto _ : state) {
    system.Step();
    benchmark::DoNotOptimize(rope->positions().data());
  }
  state.counters["stretch_error"] = rope->CalculateLength() / rope->restLength() - 1.0f;
  state.counters["nodes"] = particles;
}
BENCHMARK(BM_HangingRope)
    ->Args({40, 10})
    ->Args({100, 10})
    ->Args({300, 10})
    ->Args({1000, 10})
    ->Unit(benchmark::kMicrosecond);

// Bullet's soft-body rope with the same particles, segment, step and gravity; its
// positional iterations are the argument (its default is 1).
void BM_BulletSoftRope(benchmark::State& state) {
  const int particles = static_cast<int>(state.range(0));
  const int iterations = static_cast<int>(state.range(1));
  auto configuration = std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>();
  auto dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
  auto broadphase = std::make_unique<btDbvtBroadphase>();
  auto solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  auto world = std::make_unique<btSoftRigidDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                          solver.get(), configuration.get());
  world->setGravity(btVector3(0, -9.81f, 0));
  btSoftBodyWorldInfo& info = world->getWorldInfo();
  info.m_gravity = btVector3(0, -9.81f, 0);
  info.m_dispatcher = dispatcher.get();
  info.m_broadphase = broadphase.get();
  info.m_sparsesdf.Initialize();
  const float length = kSegment * static_cast<float>(particles - 1);
  // Resolution counts the nodes between the two ends; fixed = 1 pins the first end.
  btSoftBody* rope = btSoftBodyHelpers::CreateRope(info, btVector3(0, 100, 0),
                                                   btVector3(0, 100 - length, 0), particles - 2, 1);
  rope->m_cfg.piterations = iterations;
  rope->setTotalMass(0.1f * static_cast<float>(particles));
  world->addSoftBody(rope);
  for (int i = 0; i < kSettleSteps; ++i) world->stepSimulation(kStep, 0, kStep);
  for (auto _ : state) {
    world->stepSimulation(kStep, 0, kStep);
    benchmark::DoNotOptimize(rope->m_nodes[0].m_x);
  }
  float current = 0.0f;
  for (int i = 0; i + 1 < rope->m_nodes.size(); ++i) {
    current += (rope->m_nodes[i + 1].m_x - rope->m_nodes[i].m_x).length();
  }
  state.counters["nodes"] = rope->m_nodes.size();
  state.counters["stretch_error"] = current / length - 1.0f;
  world->removeSoftBody(rope);
  delete rope;
}
BENCHMARK(BM_BulletSoftRope)
    ->Args({40, 1})
    ->Args({40, 4})
    ->Args({40, 10})
    ->Args({40, 20})
    ->Args({40, 100})
    ->Args({1000, 1})
    ->Args({1000, 10})
    ->Args({1000, 20})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
