/*
 * Turns analytics calls into event log records, each sent immediately; the only state kept is
 * whether initialization has been reported.
 */
#include "platform/services/AnalyticsService.h"

#include "platform/core/Engine.h"
#include "platform/services/EventLog.h"

namespace platform {

const char* ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "unknown";
}

AnalyticsService::AnalyticsService(Engine& /*engine*/) {}

AnalyticsService& AnalyticsService::Get() {
  return Engine::Current().GetSystem<AnalyticsService>();
}

void AnalyticsService::Initialize() {
  if (_initialized) return;
  // Set before sending, so a repeated call returns early.
  _initialized = true;
  EventLog::Send({{"service", "analytics"}, {"event", "initialize"}});
}

// Does not consult _initialized, so progression reported before Initialize is sent as well.
void AnalyticsService::ProgressionEvent(ProgressionStatus status, const std::string& progression,
                                        int score) {
  EventLog::Send({{"service", "analytics"},
                  {"event", "progression"},
                  {"status", ToString(status)},
                  {"progression", progression},
                  {"score", score}});
}

}  // namespace platform
