// What a frame costs the backend: building the draw list on the CPU (headless) and
// submitting it to OpenGL and showing it (in a window; under Xvfb the software
// renderer's rasterising is part of the figure), for the main scene and for a field
// of 10,000 pegs; and the time from launch to the first drawn frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/app/AppSession.h"
#include "platform/assets/SceneManager.h"
#include "platform/backend/FrameBuilder.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/rope/Rope.h"

namespace {

using namespace platform;

// A field of pegs as the game lays them out: a stem and a head each, two peg kinds
// (unlocked and locked), on a ground plane, under a shadowing sun, with a rope.
struct PegField {
  Material stem;
  Material head;
  Material locked;
  Material ground;

  explicit PegField(int pegs) {
    stem.color(Color{0.55f, 0.4f, 0.3f, 1});
    head.color(Color{0.95f, 0.75f, 0.2f, 1});
    locked.color(Color{0.5f, 0.5f, 0.5f, 1});
    ground.color(Color{0.35f, 0.6f, 0.3f, 1});
    SceneObject* camera = SceneObject::Create("Main Camera");
    camera->tag("MainCamera");
    camera->transform()->position(Vec3(0, 30, -40));
    camera->transform()->forward(Vec3(0, -0.6f, 1));
    camera->AddComponent<Camera>();
    SceneObject* sun = SceneObject::Create("Sun");
    sun->transform()->forward(Vec3(0.3f, -1, 0.4f));
    sun->AddComponent<Light>()->shadows = LightShadows::Soft;
    Add(PrimitiveType::Plane, Vec3(0), Vec3(20, 1, 20), &ground);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(pegs))));
    for (int i = 0; i < pegs; ++i) {
      const Vec3 at(static_cast<float>(i % side) - side * 0.5f, 0,
                    static_cast<float>(i / side) - side * 0.5f);
      Add(PrimitiveType::Cylinder, at + Vec3(0, 0.4f, 0), Vec3(0.15f, 0.4f, 0.15f), &stem);
      Add(PrimitiveType::Sphere, at + Vec3(0, 0.9f, 0), Vec3(0.35f), i % 7 ? &head : &locked);
    }
    Rope* rope = SceneObject::Create("Rope")->AddComponent<Rope>();
    rope->BuildLine(Vec3(-5, 0.5f, 0), Vec3(5, 0.5f, 0), 40);
  }
  static void Add(PrimitiveType type, const Vec3& at, const Vec3& scale, Material* material) {
    SceneObject* object = SceneObject::Create("Part");
    object->transform()->position(at);
    object->transform()->localScale(scale);
    object->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(type);
    object->AddComponent<MeshRenderer>()->sharedMaterial(material);
  }
};

// Every benchmark reports the same counters (the CSV output needs one set of columns).
void Report(benchmark::State& state, double drawCalls, double instances, double buildMicros = 0,
            double submitMicros = 0, double swapMicros = 0) {
  state.counters["drawCalls"] = drawCalls;
  state.counters["instances"] = instances;
  state.counters["buildMicros"] = buildMicros;
  state.counters["submitMicros"] = submitMicros;
  state.counters["swapMicros"] = swapMicros;
}
void Report(benchmark::State& state, const DrawList& list) {
  Report(state, list.sceneDrawCalls, static_cast<double>(list.instances.size()));
}

void BM_FrameBuild_MainScene(benchmark::State& state) {
  Engine engine;
  SceneManager::LoadScene("scenes/Main.json");
  engine.RunFrames(5, 1.0f / 60.0f);
  FrameBuilder builder;
  DrawList list;
  for (auto _ : state) {
    builder.Build(engine, list);
    benchmark::DoNotOptimize(list.instances.data());
  }
  Report(state, list);
}
BENCHMARK(BM_FrameBuild_MainScene)->Unit(benchmark::kMicrosecond);

void BM_FrameBuild_PegField(benchmark::State& state) {
  Engine engine;
  PegField field(static_cast<int>(state.range(0)));
  engine.RunFrame(1.0f / 60.0f);
  FrameBuilder builder;
  DrawList list;
  for (auto _ : state) {
    builder.Build(engine, list);
    benchmark::DoNotOptimize(list.instances.data());
  }
  Report(state, list);
}
BENCHMARK(BM_FrameBuild_PegField)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A session in a window on `scene` (null: the peg field of range(0) pegs).
void PresentFrames(benchmark::State& state, const char* scene) {
  std::string error;
  auto backend = DesktopBackend::Open(DesktopSettings{}, error);
  if (!backend) {
    state.SkipWithError(("no display: " + error).c_str());
    return;
  }
  DesktopBackend& desktop = *backend;
  desktop.UseFixedDelta(1.0f / 60.0f);
  AppOptions options;
  options.scene = scene ? scene : "scenes/Default.json";
  AppSession session(options, std::move(backend));
  std::unique_ptr<PegField> field;
  if (!scene) field = std::make_unique<PegField>(static_cast<int>(state.range(0)));
  for (int i = 0; i < 3; ++i) session.RunFrame();
  double build = 0;
  double submit = 0;
  double swap = 0;
  for (auto _ : state) {
    desktop.Present();
    build += desktop.lastFrame().buildMicros;
    submit += desktop.lastFrame().submitMicros;
    swap += desktop.lastFrame().swapMicros;
  }
  const double frames = static_cast<double>(state.iterations());
  Report(state, desktop.lastFrame().drawCalls, desktop.lastFrame().instances, build / frames,
         submit / frames, swap / frames);
}

void BM_FramePresent_MainScene(benchmark::State& state) {
  PresentFrames(state, "scenes/Main.json");
}
BENCHMARK(BM_FramePresent_MainScene)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FramePresent_PegField(benchmark::State& state) {
  PresentFrames(state, nullptr);
}
BENCHMARK(BM_FramePresent_PegField)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the window and the context, starting the app on the boot scene and drawing
// its first frame; the process's own start (loading, linking) comes on top.
void BM_LaunchToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    auto backend = DesktopBackend::Open(DesktopSettings{}, error);
    if (!backend) {
      state.SkipWithError(("no display: " + error).c_str());
      return;
    }
    backend->UseFixedDelta(1.0f / 60.0f);
    AppSession session(AppOptions{}, std::move(backend));
    session.RunFrame();
  }
  Report(state, 0, 0);
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
