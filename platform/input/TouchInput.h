#pragma once
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace platform {

/// The scene's touch-input component: while it is live (enabled on an active object)
/// the touch notifications of Touch are raised; disabling it silences them (fingers
/// are still tracked, so Touch::Fingers stays current). Several may exist; any live
/// one opens the gate.
class TouchInput final : public Component {
  PLATFORM_OBJECT(TouchInput)
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
