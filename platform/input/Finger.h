#pragma once
#include "platform/math/Types.h"

namespace platform {

/// One finger on the screen (the mouse is finger 0). Owned by the input system; a
/// reference is valid during the notification that passes it and until the finger
/// is lifted, so keep the index, not the reference, across frames.
class Finger {
 public:
  /// The finger's number: the backend's pointer id (mouse: 0), the script's "finger".
  int Index() const { return _index; }
  /// Position in screen pixels from the lower-left corner.
  Vec2 ScreenPosition() const { return _screenPosition; }
  /// Position at the previous frame (the down position in the frame it went down).
  Vec2 LastScreenPosition() const { return _lastScreenPosition; }
  /// Movement in pixels since the previous frame.
  Vec2 ScreenDelta() const { return _screenPosition - _lastScreenPosition; }
  /// Where the finger went down.
  Vec2 StartScreenPosition() const { return _startScreenPosition; }
  /// Seconds of real (unscaled) time since the finger went down.
  float Age() const { return _age; }
  /// True in the frame the finger went down.
  bool Down() const { return _down; }
  /// True in the frame the finger was lifted.
  bool Up() const { return _up; }
  /// Whether the finger lies over a raycast-target UI element now (the UI canvas
  /// answers; false when there is no canvas).
  bool IsOverGui() const;

 private:
  friend class InputSystem;
  int _index = 0;
  Vec2 _screenPosition{0.0f};
  Vec2 _lastScreenPosition{0.0f};
  Vec2 _startScreenPosition{0.0f};
  float _age = 0;
  bool _down = false;
  bool _up = false;
};

}  // namespace platform
