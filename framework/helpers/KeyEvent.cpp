/*
 * Polls the key states each frame and invokes an authored event when a held combination is
 * released.
 */
#include "framework/helpers/KeyEvent.h"

#include "platform/input/Input.h"

PLATFORM_REGISTER_TYPE(Helpers::KeyEvent, "Helpers::KeyEvent") {
  using Helpers::KeyEvent;
  type.Base<platform::Component>()
      .Field("keyPress", &KeyEvent::keyPress)
      .Field("keys", &KeyEvent::keys);
}

namespace Helpers {

void KeyEvent::Update() {
  bool released = false;
  for (platform::KeyCode key : keys) {
    const bool letGo = platform::Input::GetKeyUp(key);
    // One key neither held nor just released means the combination is incomplete.
    if (!letGo && !platform::Input::GetKey(key)) return;
    released = released || letGo;
  }
  if (released) keyPress.Invoke();
}

}  // namespace Helpers
