#pragma once

namespace platform {

enum class ScreenOrientation {
  Portrait = 0,
  PortraitUpsideDown = 1,
  LandscapeLeft = 2,
  LandscapeRight = 3,
  AutoRotation = 4
};

/// The screen of the current engine: its size in pixels (set by the backend or a
/// test; 1080 x 1920 portrait until then) and the requested orientation.
class Screen {
 public:
  static int width();
  static int height();
  /// Called by the backend when the window or display changes; sizes below 1 are
  /// refused with an error.
  static void SetResolution(int width, int height);
  static ScreenOrientation orientation();
  static void orientation(ScreenOrientation value);
};

}  // namespace platform
