#pragma once
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/math/Types.h"

namespace platform {

/// One thing that happened to the input devices since the previous frame.
struct InputEvent {
  enum class Type { FingerDown, FingerMove, FingerUp, KeyDown, KeyUp, MouseMove };
  Type type = Type::FingerDown;
  int finger = 0;               // finger events
  Vec2 position{0.0f};          // finger and mouse events, screen pixels from the lower left
  KeyCode key = KeyCode::None;  // key events
};

/// Where the input system's events come from: the backend's window (mouse as finger 0,
/// keyboard) or a script. Polled once per frame at the input phase, on the frame thread.
class InputSource {
 public:
  virtual ~InputSource() = default;
  /// Appends the events of this frame, in the order they happened. `unscaledTime` is
  /// the real time of the frame about to run (seconds since start).
  virtual void Poll(double unscaledTime, std::vector<InputEvent>& events) = 0;
};

}  // namespace platform
