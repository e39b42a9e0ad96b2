#include "game/utility/AnalyticManager.h"

#include "framework/core/ActionManager.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/PublishingService.h"

PLATFORM_REGISTER_TYPE(Utility::AnalyticManager, "Utility::AnalyticManager") {
  type.Base<platform::Component>();
}

namespace Utility {

void AnalyticManager::Start() {
  platform::AnalyticsService::Get().Initialize();
  if (Managers::ActionManager* hub = Managers::ActionManager::Instance()) {
    Subscribe(hub->OnGameStarted, [] { platform::PublishingService::GameplayStarted(); });
  }
}

}  // namespace Utility
