/*
 * Reports the start of gameplay by sending EventLog one fixed JSON object.
 */
#include "platform/services/PublishingService.h"

#include "platform/services/EventLog.h"

namespace platform {

void PublishingService::GameplayStarted() {
  EventLog::Send({{"service", "publishing"}, {"event", "gameplayStarted"}});
}

}  // namespace platform
