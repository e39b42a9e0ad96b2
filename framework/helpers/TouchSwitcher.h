#pragma once
#include <vector>

#include "framework/helpers/Touch.h"
#include "platform/core/SceneObject.h"

namespace Helpers {

/// Flips scene objects on or off when a finger goes down while a given number of
/// fingers is on the screen, all inside a screen area.
class TouchSwitcher final : public ::Touch {
  PLATFORM_OBJECT(TouchSwitcher)
 public:
  struct Switcher {
    PLATFORM_RECORD(Switcher)
    int requiredTouchCount = 0;
    platform::Ref<platform::SceneObject> switchObject;
    ScreenAreas screenArea = ScreenAreas::All;
  };

  std::vector<Switcher> switchers;

 protected:
  void OnFingerDown(const platform::Finger& finger) override;
};

}  // namespace Helpers
