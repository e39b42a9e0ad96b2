/*
 * Gathers the run's figures from the engine, the log and whichever managers exist into one JSON
 * object. It reads live state through Engine::Current, so it needs an engine that is still in
 * place, and the log counts are those at the moment of the call.
 */
#include "apps/sim/SimReport.h"

#include "framework/core/CoreManager.h"
#include "framework/core/LevelManager.h"
#include "framework/core/StatsManager.h"
#include "game/gameplay/GameFigures.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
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
  // These keys are present in every report. With no active scene the name is an empty text. The
  // speed is game time over wall time, so 600 s played in 5 s gives 120, and 0 stands in when no
  // wall time was measured.
  nlohmann::json report = {
      {"frames", figures.frames},
      {"gameTime", platform::Time::time()},
      {"log",
       {{"info", platform::Log::Count(LogLevel::Info)},
        {"warning", platform::Log::Count(LogLevel::Warning)},
        {"error", platform::Log::Count(LogLevel::Error)}}},
      {"scenes", scenes},
      {"activeScene", engine.activeScene() ? engine.activeScene()->name() : ""},
      {"liveObjects", platform::Object::LiveCount()},
      {"timing",
       {{"meanFrameMicros", figures.meanFrameMicros},
        {"maxFrameMicros", figures.maxFrameMicros},
        {"wallSeconds", figures.wallSeconds},
        {"timesRealTime",
         figures.wallSeconds > 0 ? platform::Time::time() / figures.wallSeconds : 0.0}}},
  };
  // From here on a key appears only when its source exists, so a reader must allow for its
  // absence.
  if (auto* core = Managers::CoreManager::Instance()) {
    report["session"] = {{"level", core->Level()},
                         {"gameMoney", core->GameMoney()},
                         {"isGameStarted", core->IsGameStarted()}};
  }
  if (auto* levels = Managers::LevelManager::Instance()) {
    const auto* level = levels->ActiveLevelData();
    // Null means that the manager is there but has no active level; without a manager the key is
    // missing altogether.
    report["levelLoaded"] = level ? nlohmann::json(level->name()) : nlohmann::json(nullptr);
  }
  if (auto* stats = platform::FindObjectOfType<Managers::StatsManager>()) {
    report["statsText"] = stats->LastText();
  }
  if (auto game = Game::GameFigures()) report["game"] = *game;
  return report;
}

}  // namespace sim
