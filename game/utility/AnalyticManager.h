#pragma once
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace Utility {

/// Starts the analytics service and sends the publishing service's gameplay-started
/// report every time gameplay starts (for as long as this component lives).
class AnalyticManager final : public platform::Component {
  PLATFORM_OBJECT(AnalyticManager)
 public:
  /// Initialises analytics first, then subscribes the report to OnGameStarted.
  void Start() override;
};

}  // namespace Utility
