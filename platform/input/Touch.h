#pragma once
#include <vector>

#include "platform/core/CallbackList.h"
#include "platform/input/Finger.h"

namespace platform {

/// The touch notifications and fingers of the current engine. Notifications are
/// raised at the Input phase while a TouchInput component is live: finger down (once,
/// the frame it goes down), finger update (every frame for every finger on the screen,
/// the frame it is lifted included) and finger up (the frame it is lifted). Subscribe
/// with Component::Subscribe so a destroyed component is never called.
class Touch {
 public:
  static CallbackList<const Finger&>& OnFingerDown();
  static CallbackList<const Finger&>& OnFingerUpdate();
  static CallbackList<const Finger&>& OnFingerUp();
  /// Fingers on the screen now, in the order they went down; a finger lifted this
  /// frame is no longer listed (also inside its finger-up notification).
  static const std::vector<Finger*>& Fingers();
  /// Whether a screen point lies over a raycast-target UI element.
  static bool PointOverGui(Vec2 screenPoint);
};

}  // namespace platform
