#pragma once
// A fresh engine, an empty memory preference store, a haptics recorder, a captured log
// and a temporary data folder; remote settings come from a file the test writes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Haptics.h"
#include "platform/services/RemoteConfigService.h"

namespace framework_test {

class FrameworkTest : public ::testing::Test {
 protected:
  FrameworkTest() {
    std::random_device random;
    dataFolder = std::filesystem::temp_directory_path() /
                 ("framework-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(dataFolder);
    platform::DataFolder::Set(dataFolder);
    platform::Prefs::Use(nullptr);
    platform::Haptics::Use(haptics);
  }
  ~FrameworkTest() override {
    engine.reset();
    platform::DataFolder::Reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder, ignored);
  }

  /// Makes later fetches of the remote configuration service read `document`.
  void UseRemoteDocument(const nlohmann::json& document) {
    const std::filesystem::path file = dataFolder / "remote-document.json";
    std::ofstream(file) << document.dump();
    platform::RemoteConfigService::Get().Configure({file.string()});
  }
  /// Runs frames of no duration until the running fetch has completed (a worker thread
  /// reads the document, so completion may take a few frames of real time).
  void AwaitFetch() {
    auto& service = platform::RemoteConfigService::Get();
    for (int i = 0; i < 5000 && service.fetching(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      engine->RunFrame(0);
    }
    ASSERT_FALSE(service.fetching());
  }
  /// Fetches `document` into the service now.
  void LoadRemoteDocument(const nlohmann::json& document) {
    UseRemoteDocument(document);
    platform::RemoteConfigService::Get().FetchConfigs(nlohmann::json::object(),
                                                      nlohmann::json::object());
    AwaitFetch();
  }

  /// Runs `count` frames of `delta` seconds.
  void Frames(int count, float delta = 1.0f / 60.0f) { engine->RunFrames(count, delta); }

  /// A new root scene object carrying a T.
  template <class T>
  T* Make(const char* name = "Holder") {
    return platform::SceneObject::Create(name)->AddComponent<T>();
  }

  std::filesystem::path dataFolder;
  platform::CaptureLog log;
  std::shared_ptr<platform::HapticRecorder> haptics = std::make_shared<platform::HapticRecorder>();
  std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>();
};

}  // namespace framework_test
