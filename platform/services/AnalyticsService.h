#pragma once
#include <string>

#include "platform/core/EngineSystem.h"

namespace platform {

class Engine;

/// Status of a progression report.
enum class ProgressionStatus { Start = 0, Complete = 1, Fail = 2 };
const char* ToString(ProgressionStatus status);

/// The analytics service of one engine. Reports go to the event log (EventLog) as
/// {"service":"analytics", "event":...}. Frame thread only.
class AnalyticsService final : public EngineSystem {
 public:
  explicit AnalyticsService(Engine& engine);
  /// The service of the current engine (created on first use).
  static AnalyticsService& Get();

  /// Starts the service; sends "initialize" once per run (later calls do nothing).
  void Initialize();
  bool isInitialized() const { return _initialized; }
  /// Sends "progression" with the status, the progression's name and the score.
  void ProgressionEvent(ProgressionStatus status, const std::string& progression, int score);

  static constexpr PhaseSet kPhases = 0;
  void OnPhase(FramePhase) override {}

 private:
  bool _initialized = false;
};

}  // namespace platform
