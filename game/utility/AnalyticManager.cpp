/*
 * Relays game signals to the analytics and publishing services. Start initialises analytics before
 * it subscribes, so no report from here can come earlier. Both reports go through ReportLevel,
 * which looks up the level's name and score at the moment of the signal.
 */
#include "game/utility/AnalyticManager.h"

#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "framework/core/LevelManager.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/PublishingService.h"

PLATFORM_REGISTER_TYPE(Utility::AnalyticManager, "Utility::AnalyticManager") {
  type.Base<platform::Component>();
}

namespace Utility {
namespace {

int LevelScore() {
  const Managers::CoreManager* core = Managers::CoreManager::Instance();
  // The stored level counts from zero, so level 0 scores 1; a score of 0 stands for no core
  // manager.
  return core ? core->Level() + 1 : 0;
}

void ReportLevel(platform::ProgressionStatus status) {
  platform::AnalyticsService::Get().ProgressionEvent(
      status, AnalyticManager::LevelProgressionName(), LevelScore());
}

}  // namespace

std::string AnalyticManager::LevelProgressionName() {
  const Managers::LevelManager* levels = Managers::LevelManager::Instance();
  const Managers::LevelData* data = levels ? levels->ActiveLevelData() : nullptr;
  if (data && !data->levelName().empty()) return data->levelName();
  // Also used when the asset's name is empty: stored level 4 gives "Level 5".
  return "Level " + std::to_string(LevelScore());
}

void AnalyticManager::Start() {
  platform::AnalyticsService::Get().Initialize();
  if (Managers::ActionManager* hub = Managers::ActionManager::Instance()) {
    Subscribe(hub->OnGameStarted, [] {
      platform::PublishingService::GameplayStarted();
      ReportLevel(platform::ProgressionStatus::Start);
    });
    Subscribe(hub->OnGameWin, [] { ReportLevel(platform::ProgressionStatus::Complete); });
  }
}

}  // namespace Utility
