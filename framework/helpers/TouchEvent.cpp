/*
 * On each finger-down, compares the entries in `events` with the current finger count and
 * positions and invokes those that match, in list order. Listening and area tests come from the
 * Touch base.
 */
#include "framework/helpers/TouchEvent.h"

PLATFORM_REGISTER_TYPE(TouchEvent::Event, "TouchEvent::Event") {
  type.Field("requiredTouchCount", &TouchEvent::Event::requiredTouchCount)
      .Field("touchEvent", &TouchEvent::Event::touchEvent)
      .Field("screenArea", &TouchEvent::Event::screenArea);
}

PLATFORM_REGISTER_TYPE(TouchEvent, "TouchEvent") {
  type.Base<::Touch>().Field("events", &TouchEvent::events);
}

TouchEvent::Event& TouchEvent::Event::operator=(const Event& other) {
  requiredTouchCount = other.requiredTouchCount;
  touchEvent.bindings() = other.touchEvent.bindings();
  screenArea = other.screenArea;
  return *this;
}

void TouchEvent::OnFingerDown(const platform::Finger& /*finger*/) {
  const int fingers = FingerCount();
  for (Event& entry : events) {
    // The count must match exactly: when a second finger lands, an entry asking for 1 stays silent
    // and one asking for 2 can fire.
    if (entry.requiredTouchCount == fingers && IsFingersInArea(entry.screenArea)) {
      entry.touchEvent.Invoke();
    }
  }
}
