#include "platform/input/TouchInput.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

namespace platform {

PLATFORM_REGISTER_TYPE(TouchInput, "platform::TouchInput") {
  type.Base<Component>();
}

void TouchInput::OnEnable() {
  InputSystem::Get().AddGate();
}

void TouchInput::OnDisable() {
  // Disabling runs during engine teardown too, after which no system may be made.
  if (auto* system = Engine::TryCurrent() ? Engine::Current().FindSystem<InputSystem>() : nullptr)
    system->RemoveGate();
}

}  // namespace platform
