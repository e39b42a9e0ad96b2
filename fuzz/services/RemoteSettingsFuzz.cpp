// Feeds arbitrary text to the remote settings as the fetched document (a file source,
// completed in the frame), then reads every key through the framework's typed reads, the
// game's cut-parameter reader ("Peg"), the level funnel and the statistics text: nothing
// may crash, and a bad document must complete from the cache or the defaults.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/core/LevelManager.h"
#include "framework/core/RemoteConfig.h"
#include "fuzz/support/FuzzFolder.h"
#include "game/gameplay/PegCutParams.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/services/RemoteConfigService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path document = fuzzing::FuzzFolder("settings-fuzz") / "settings.json";
  std::ofstream(document, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  platform::CaptureLog log;
  platform::Engine engine;
  platform::RemoteConfigSettings settings;
  settings.source = document.string();
  settings.maxDocumentBytes = 1 << 16;
  settings.waitInFrame = true;
  platform::RemoteConfigService::Get().Configure(settings);

  platform::SceneObject* holder = platform::SceneObject::Create("Remote");
  auto* remote = holder->AddComponent<RemoteConfig>();
  remote->showDebugLogs = true;
  engine.RunFrame(1.0f / 30.0f);  // starts the fetch
  engine.RunFrame(1.0f / 30.0f);  // completes it

  for (const std::string& key : platform::RemoteConfigService::Get().appConfig().GetKeys()) {
    remote->GetFloat(key, 0.5f);
    remote->GetInt(key, 1);
    remote->GetString(key, "");
    remote->GetBool(key, true);
    remote->GetVector3(key, platform::Vec3(0.0f));
    // Every key, not only "Peg", so that mutated names reach the reader too.
    Game::PegCutParams params;
    params.Overwrite(platform::RemoteConfigService::Get().appConfig().GetJson(key, "{}"), key);
  }
  (void)remote->GetStats();
  // The level manager reads the funnel when it starts.
  platform::SceneObject::Create("Levels")->AddComponent<Managers::LevelManager>();
  engine.RunFrame(1.0f / 30.0f);
  engine.RunFrame(1.0f / 30.0f);
  return 0;
}
