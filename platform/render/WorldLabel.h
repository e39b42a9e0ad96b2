#pragma once
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace platform {

/// Marks the UI Text on its scene object as a label in the world: a backend draws it at
/// the point where the main camera sees the object, facing the screen, at its font size
/// in screen pixels, over the scene and under the canvases (a name tag, a peg's level).
/// Such a Text needs no canvas and no rect transform.
class WorldLabel final : public Component {
  PLATFORM_OBJECT(WorldLabel)
 public:
  /// Joins the render system's label list while live.
  void OnEnable() override;
  void OnDisable() override;

 private:
  template <class>
  friend class RegistrationList;
  int _renderSlot = -1;  // place in the render system's list while live
};

}  // namespace platform
