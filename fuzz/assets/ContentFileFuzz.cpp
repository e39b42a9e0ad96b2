// Feeds arbitrary text to the content loaders as a scene, a template and a data asset,
// each in a fresh engine, and brings what loads to life for a few frames: a broken file
// must be refused with one error, and a file that loads must run without a crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/FuzzFolder.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace {

/// A private content root holding the shipped layer table.
const std::filesystem::path& Root() {
  static const std::filesystem::path root = [] {
    const std::filesystem::path& folder = fuzzing::FuzzFolder("content-fuzz");
    std::filesystem::create_directories(folder / "content" / "physics");
    std::filesystem::copy_file(std::filesystem::path(ROPEFIELD_CONTENT_DIR) / "physics/layers.json",
                               folder / "content/physics/layers.json",
                               std::filesystem::copy_options::overwrite_existing);
    platform::ContentRoot::Set(folder / "content");
    return folder;
  }();
  return root;
}

void WriteContent(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const auto file = Root() / "content" / path;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void RunFrames(platform::Engine& engine) {
  for (int frame = 0; frame < 3; ++frame) engine.RunFrame(1.0f / 30.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Root();
  platform::CaptureLog log;
  WriteContent("scenes/Fuzz.json", data, size);
  WriteContent("templates/Fuzz.json", data, size);
  WriteContent("assets/Fuzz.json", data, size);
  {
    platform::Engine engine;
    platform::SceneManager::LoadScene("scenes/Fuzz.json", platform::LoadSceneMode::Additive);
    RunFrames(engine);
  }
  {
    platform::Engine engine;
    platform::AssetDatabase::Current().LoadAsset("assets/Fuzz.json");
    if (platform::SceneObject* original =
            platform::AssetDatabase::Current().LoadTemplate("templates/Fuzz.json")) {
      platform::SceneObject::Instantiate(*original);
      RunFrames(engine);
    }
  }
  return 0;
}
