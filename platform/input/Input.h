#pragma once
#include "platform/input/KeyCode.h"
#include "platform/math/Types.h"

namespace platform {

/// Keys and mouse of the current engine, as of this frame's Input phase.
class Input {
 public:
  /// The key is held down.
  static bool GetKey(KeyCode key);
  /// The key went down this frame.
  static bool GetKeyDown(KeyCode key);
  /// The key was released this frame.
  static bool GetKeyUp(KeyCode key);
  /// Mouse position in screen pixels from the lower-left corner.
  static Vec2 mousePosition();
};

}  // namespace platform
