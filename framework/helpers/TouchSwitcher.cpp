/*
 * On each finger-down, walks `switchers` and toggles the object of each entry whose finger count
 * and screen area match. The Touch base supplies the subscription and both finger queries.
 */
#include "framework/helpers/TouchSwitcher.h"

PLATFORM_REGISTER_TYPE(Helpers::TouchSwitcher::Switcher, "Helpers::TouchSwitcher::Switcher") {
  using Switcher = Helpers::TouchSwitcher::Switcher;
  type.Field("requiredTouchCount", &Switcher::requiredTouchCount)
      .Field("switchObject", &Switcher::switchObject)
      .Field("screenArea", &Switcher::screenArea);
}

PLATFORM_REGISTER_TYPE(Helpers::TouchSwitcher, "Helpers::TouchSwitcher") {
  type.Base<::Touch>().Field("switchers", &Helpers::TouchSwitcher::switchers);
}

namespace Helpers {

void TouchSwitcher::OnFingerDown(const platform::Finger& /*finger*/) {
  const int fingers = FingerCount();
  for (const Switcher& entry : switchers) {
    platform::SceneObject* object = entry.switchObject.Get();
    if (!object || entry.requiredTouchCount != fingers || !IsFingersInArea(entry.screenArea)) {
      continue;
    }
    // The new state comes from the object's own flag at this moment, so two matching entries
    // naming the same object flip it twice and leave it as it was.
    object->SetActive(!object->activeSelf());
  }
}

}  // namespace Helpers
