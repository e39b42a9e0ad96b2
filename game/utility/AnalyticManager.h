#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace Utility {

/// Starts the analytics service, sends the publishing service's gameplay-started report
/// every time gameplay starts, and writes a progression report per level: "start" when
/// its gameplay starts and "complete" when it is won, named by the level asset (or
/// "Level <n>" without one) with the one-based level number as score (for as long as
/// this component lives).
class AnalyticManager final : public platform::Component {
  PLATFORM_OBJECT(AnalyticManager)
 public:
  /// Initialises analytics first, then subscribes the reports to OnGameStarted and
  /// OnGameWin.
  void Start() override;

  /// The progression name of the level in play.
  static std::string LevelProgressionName();
};

}  // namespace Utility
