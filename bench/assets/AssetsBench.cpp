// Cost of building content: a 1,000-object scene file loaded from disk (read, parse,
// build, bring to life), a 10-object template with 20 components instantiated, and a
// scene of template instances.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/reflect/Reflect.h"

namespace bench_assets {

/// A component with a few authored fields of the usual kinds, one a reference.
class Spinner : public platform::Component {
  PLATFORM_OBJECT(Spinner)
 public:
  float speed = 0;
  int count = 0;
  platform::Vec3 axis{0, 1, 0};
  std::string label;
  // Stored in the files as {"ref": id}, where the id is that of another Spinner component.
  platform::Ref<Spinner> next;
};

}  // namespace bench_assets

// The type name and field names here are the keys that SpinnerComponent writes into the JSON, so a
// rename must be made in both places.
PLATFORM_REGISTER_TYPE(bench_assets::Spinner, "AssetsBench::Spinner") {
  type.Base<platform::Component>()
      .Field("speed", &bench_assets::Spinner::speed)
      .Field("count", &bench_assets::Spinner::count)
      .Field("axis", &bench_assets::Spinner::axis)
      .Field("label", &bench_assets::Spinner::label)
      .Field("next", &bench_assets::Spinner::next);
}

namespace bench_assets {
namespace {

/// A temporary content folder holding the benchmark's files, set as the content root.
class BenchContent {
 public:
  // The random suffix keeps runs at the same time out of each other's folder. The subfolders must
  // exist before Write, because an ofstream does not create them.
  BenchContent() {
    std::random_device random;
    _folder = std::filesystem::temp_directory_path() / ("assets-bench-" + std::to_string(random()));
    std::filesystem::create_directories(_folder / "scenes");
    std::filesystem::create_directories(_folder / "templates");
    platform::ContentRoot::Set(_folder);
    Write("scenes/Large.json", LargeScene(1000));
    Write("templates/Cluster.json", Cluster());
    Write("scenes/Instances.json", Instances(100));
  }
  // Resets the content root before its folder goes. The error_code overload keeps a failed removal
  // from throwing out of the destructor.
  ~BenchContent() {
    platform::ContentRoot::Set({});
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
  }

 private:
  // The temporary stream closes at the end of the statement, so the file is complete before
  // anything loads it.
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(_folder / path, std::ios::binary) << text;
  }

  // The closing braces end the reference, the fields and the component, in that order.
  static std::string SpinnerComponent(int id, int nextId) {
    return R"({"id": )" + std::to_string(id) + R"(, "type": "AssetsBench::Spinner", "fields": )" +
           R"({"speed": 1.5, "count": )" + std::to_string(id) +
           R"(, "axis": [0, 1, 0], "label": "spinner", "next": {"ref": )" + std::to_string(nextId) +
           "}}}";
  }

  // Roots of ten objects each: a parent and nine children. Each component refers to the
  // next object's component, forward in the file.
  static std::string LargeScene(int count) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < count; ++i) {
      // Object i has id 2i+1 and its component 2i+2, so ids never clash. The modulo wraps the
      // chain: object 0 refers to component 4, and object 999 back to component 2.
      const int objectId = 2 * i + 1;
      const int nextComponent = 2 * ((i + 1) % count) + 2;
      if (i > 0) text += ",\n";
      text += R"({"id": )" + std::to_string(objectId) + R"(, "name": "Object )" +
              std::to_string(i) + "\"";
      // i - i % 10 is the root of the group: object 23 gets parent 2 * 20 + 1 = 41, the id of
      // object 20.
      if (i % 10 != 0) text += R"(, "parent": )" + std::to_string(2 * (i - i % 10) + 1);
      // Integer division gives each group its own row: object 23 has position (3, 0, 2).
      text += R"(, "transform": {"position": [)" + std::to_string(i % 10) + ", 0, " +
              std::to_string(i / 10) + R"(], "rotation": {"euler": [0, 45, 0]}}, "components": [)" +
              SpinnerComponent(objectId + 1, nextComponent) + "]}";
    }
    return text + "]}";
  }

  // Ten objects (a root and nine children), two components each.
  static std::string Cluster() {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < 10; ++i) {
      // Each object takes three ids: 3i+1 for itself, 3i+2 and 3i+3 for its components. The root
      // is therefore id 1, the parent named below.
      const int objectId = 3 * i + 1;
      if (i > 0) text += ",\n";
      text += R"({"id": )" + std::to_string(objectId) + R"(, "name": "Part )" + std::to_string(i) +
              "\"";
      if (i > 0) text += R"(, "parent": 1)";
      // The first component refers to its neighbour on the same object, the second to id 2, the
      // root's first component.
      text += R"(, "components": [)" + SpinnerComponent(objectId + 1, objectId + 2) + ", " +
              SpinnerComponent(objectId + 2, 2) + "]}";
    }
    return text + "]}";
  }

  // Target 2 is the first component of Cluster's root, so each instance changes one speed from 1.5
  // to 3. Renumbering Cluster means changing this target.
  static std::string Instances(int count) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < count; ++i) {
      if (i > 0) text += ",\n";
      text += R"({"template": "templates/Cluster.json", "transform": {"position": [)" +
              std::to_string(i) +
              R"(, 0, 0]}, "overrides": [{"target": 2, "fields": {"speed": 3}}]})";
    }
    return text + "]}";
  }

  std::filesystem::path _folder;
};

void LoadSceneFile(benchmark::State& state, const char* path, std::size_t expectedRoots) {
  // Declared first and so destroyed last: the files and the content root outlive the engine.
  BenchContent content;
  platform::CaptureLog log;
  platform::Engine engine;
  for (auto _ : state) {
    platform::Scene* scene =
        platform::SceneManager::LoadScene(path, platform::LoadSceneMode::Additive);
    state.PauseTiming();
    // Without the root count, a load that built only part of the scene would pass as a fast one.
    if (!scene || scene->rootObjects().size() != expectedRoots) {
      state.SkipWithError("the scene did not load");
      break;
    }
    // Closed while the timer is paused, so the figure covers loading alone and scenes do not pile
    // up between iterations.
    engine.CloseScene(*scene);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_LoadScene1000Objects(benchmark::State& state) {
  // 1,000 objects in groups of ten make 100 roots.
  LoadSceneFile(state, "scenes/Large.json", 100);
}
BENCHMARK(BM_LoadScene1000Objects)->Unit(benchmark::kMillisecond);

void BM_LoadScene100TemplateInstances(benchmark::State& state) {
  // Each instance is one root. 100 instances of ten objects also make 1,000 objects, but with
  // 2,000 components instead of 1,000.
  LoadSceneFile(state, "scenes/Instances.json", 100);
}
BENCHMARK(BM_LoadScene100TemplateInstances)->Unit(benchmark::kMillisecond);

void BM_InstantiateTemplate10Objects20Components(benchmark::State& state) {
  BenchContent content;
  platform::CaptureLog log;
  platform::Engine engine;
  // Loaded once before the loop, so reading and parsing the file stay out of the figure.
  platform::SceneObject* cluster =
      platform::AssetDatabase::Current().LoadTemplate("templates/Cluster.json");
  if (!cluster) {
    state.SkipWithError("the template did not load");
    return;
  }
  // Copies are destroyed in batches, outside the timing.
  std::vector<platform::SceneObject*> copies;
  // Room for a full batch, so push_back never reallocates inside the timing; clear() keeps the
  // capacity.
  copies.reserve(256);
  for (auto _ : state) {
    copies.push_back(platform::SceneObject::Instantiate(*cluster));
    if (copies.size() == 256) {
      state.PauseTiming();
      for (platform::SceneObject* copy : copies) platform::Object::DestroyImmediate(copy);
      copies.clear();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiateTemplate10Objects20Components)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bench_assets

BENCHMARK_MAIN();
