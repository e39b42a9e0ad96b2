// What a frame costs the backend: building the draw list on the CPU (headless) and
// submitting it to OpenGL and showing it (in a window; under Xvfb the software
// renderer's rasterising is part of the figure), for the main scene and for a field
// of 10,000 pegs (with a rope and a particle burst), each also with the live inspector open
// over it (`toolMicros`: its share of the submit); and the time from launch to the first
// drawn frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "apps/play/inspector/Inspector.h"
#include "game/gameplay/Peg.h"
#include "game/gameplay/Player.h"
#include "platform/app/AppSession.h"
#include "platform/assets/SceneManager.h"
#include "platform/backend/FrameBuilder.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "tests/support/RenderedField.h"

namespace {

using namespace platform;

// Every benchmark reports the same counters (the CSV output needs one set of columns).
void Report(benchmark::State& state, double drawCalls, double instances, double buildMicros = 0,
            double submitMicros = 0, double swapMicros = 0, double toolMicros = 0) {
  state.counters["drawCalls"] = drawCalls;
  state.counters["instances"] = instances;
  state.counters["buildMicros"] = buildMicros;
  state.counters["submitMicros"] = submitMicros;
  state.counters["swapMicros"] = swapMicros;
  state.counters["toolMicros"] = toolMicros;
}
void Report(benchmark::State& state, const DrawList& list) {
  Report(state, list.sceneDrawCalls, static_cast<double>(list.instances.size()));
}

void BuildFrames(benchmark::State& state, Engine& engine) {
  FrameBuilder builder;
  DrawList list;
  for (auto _ : state) {
    builder.Build(engine, list);
    benchmark::DoNotOptimize(list.instances.data());
  }
  Report(state, list);
}

void BM_FrameBuild_MainScene(benchmark::State& state) {
  Engine engine;
  SceneManager::LoadScene("scenes/Main.json");
  engine.RunFrames(5, 1.0f / 60.0f);
  BuildFrames(state, engine);
}
BENCHMARK(BM_FrameBuild_MainScene)->Unit(benchmark::kMicrosecond);

void BM_FrameBuild_PegField(benchmark::State& state) {
  Engine engine;
  testutil::RenderedField field(static_cast<int>(state.range(0)), 1.0f);
  engine.RunFrame(1.0f / 60.0f);
  BuildFrames(state, engine);
}
BENCHMARK(BM_FrameBuild_PegField)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A session in a window on `scene` (null: the peg field of range(0) pegs), with the
// live inspector open over it when `inspect` (the avatar or a peg selected, so that its
// components are drawn too).
void PresentFrames(benchmark::State& state, const char* scene, bool inspect = false) {
  std::string error;
  auto backend = DesktopBackend::Open(DesktopSettings{}, error);
  if (!backend) {
    state.SkipWithError(("no display: " + error).c_str());
    return;
  }
  DesktopBackend& desktop = *backend;
  desktop.UseFixedDelta(1.0f / 60.0f);
  inspector::Inspector* tool = nullptr;
  if (inspect) {
    auto made = std::make_unique<inspector::Inspector>();
    tool = made.get();
    desktop.AttachDevTool(std::move(made));
  }
  AppOptions options;
  options.scene = scene ? scene : "scenes/Default.json";
  AppSession session(options, std::move(backend));
  std::unique_ptr<testutil::RenderedField> field;
  if (!scene)
    field = std::make_unique<testutil::RenderedField>(static_cast<int>(state.range(0)), 1.0f);
  for (int i = 0; i < 3; ++i) session.RunFrame();
  if (tool) {
    auto* player = FindObjectOfType<Game::Player>();
    auto* peg = FindObjectOfType<Game::Peg>();
    tool->Select(player ? player->sceneObject() : peg ? peg->sceneObject() : nullptr);
  }
  double build = 0;
  double submit = 0;
  double swap = 0;
  double toolTime = 0;
  for (auto _ : state) {
    desktop.Present();
    build += desktop.lastFrame().buildMicros;
    submit += desktop.lastFrame().submitMicros;
    swap += desktop.lastFrame().swapMicros;
    toolTime += desktop.lastFrame().toolMicros;
  }
  const double frames = static_cast<double>(state.iterations());
  Report(state, desktop.lastFrame().drawCalls, desktop.lastFrame().instances, build / frames,
         submit / frames, swap / frames, toolTime / frames);
}

void BM_FramePresent_MainScene(benchmark::State& state) {
  PresentFrames(state, "scenes/Main.json");
}
BENCHMARK(BM_FramePresent_MainScene)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FramePresent_PegField(benchmark::State& state) {
  PresentFrames(state, nullptr);
}
BENCHMARK(BM_FramePresent_PegField)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FramePresent_MainSceneInspected(benchmark::State& state) {
  PresentFrames(state, "scenes/Main.json", true);
}
BENCHMARK(BM_FramePresent_MainSceneInspected)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FramePresent_PegFieldInspected(benchmark::State& state) {
  PresentFrames(state, nullptr, true);
}
BENCHMARK(BM_FramePresent_PegFieldInspected)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
