#pragma once
#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/reflect/Reflect.h"

namespace platform {

/// The root of a screen-space UI: its rectangle is the whole screen, and the world
/// positions of the UI objects under it are screen pixels (x right, y up from the
/// lower-left corner, z 0); keep the canvas object at the origin with scale 1.
/// Canvases with a higher sortingOrder draw (and are hit) above lower ones.
class Canvas final : public Component {
  PLATFORM_OBJECT(Canvas)
 public:
  int sortingOrder = 0;

  /// The screen rectangle, (0, 0, width, height).
  static Rect ScreenRect();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
