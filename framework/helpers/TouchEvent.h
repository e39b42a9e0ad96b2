#pragma once
#include <vector>

#include "framework/helpers/Touch.h"
#include "platform/core/AuthoredEvent.h"

/// Invokes authored events when a finger goes down while a given number of fingers is
/// on the screen, all inside a screen area. Several entries may fire for one finger.
class TouchEvent final : public Touch {
  PLATFORM_OBJECT(TouchEvent)
 public:
  struct Event {
    PLATFORM_RECORD(Event)
    int requiredTouchCount = 0;
    platform::AuthoredEvent<> touchEvent;
    ScreenAreas screenArea = ScreenAreas::All;

    Event() = default;
    // Copies carry the authored bindings (the code listeners stay with the original).
    Event(const Event& other) { *this = other; }
    Event& operator=(const Event& other);
  };

  std::vector<Event> events;

 protected:
  void OnFingerDown(const platform::Finger& finger) override;
};
