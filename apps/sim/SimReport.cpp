#include "apps/sim/SimReport.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace sim {

nlohmann::json BuildReport(const RunFigures& figures) {
  using platform::LogLevel;
  platform::Engine& engine = platform::Engine::Current();
  nlohmann::json scenes = nlohmann::json::array();
  for (const auto& scene : engine.loadedScenes()) {
    scenes.push_back({{"name", scene->name()}, {"buildIndex", scene->buildIndex()}});
  }
  return {
      {"frames", figures.frames},
      {"gameTime", platform::Time::time()},
      {"log",
       {{"info", platform::Log::Count(LogLevel::Info)},
        {"warning", platform::Log::Count(LogLevel::Warning)},
        {"error", platform::Log::Count(LogLevel::Error)}}},
      {"scenes", scenes},
      {"activeScene", engine.activeScene() ? engine.activeScene()->name() : ""},
      {"liveObjects", platform::Object::LiveCount()},
      {"frameCost",
       {{"meanMicros", figures.meanFrameMicros}, {"maxMicros", figures.maxFrameMicros}}},
  };
}

}  // namespace sim
