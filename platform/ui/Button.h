#pragma once
#include "platform/core/AuthoredEvent.h"
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace platform {

/// A control clicked by a finger that goes down over it and is lifted over it (the
/// hit is the topmost raycast-target graphic, on the button's object or a child).
/// A click invokes onClick while the button is live and interactable.
class Button final : public Component {
  PLATFORM_OBJECT(Button)
 public:
  bool interactable = true;
  AuthoredEvent<> onClick;

  /// Clicks from code (authored events too): invokes onClick when live and interactable.
  void Press();
};

/// A value between minValue and maxValue (rounded with wholeNumbers); setting a
/// different value invokes onValueChanged with the new value.
class Slider final : public Component {
  PLATFORM_OBJECT(Slider)
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  AuthoredEvent<float> onValueChanged;

  float value() const { return _value; }
  /// Clamps (and rounds) `newValue`; invokes onValueChanged when the value changes.
  void value(float newValue);
  /// Sets the value without invoking onValueChanged.
  void SetValueWithoutNotify(float newValue);
  /// The value's place between minValue and maxValue, 0..1.
  float normalizedValue() const;

 private:
  float Constrain(float candidate) const;
  float _value = 0;
};

}  // namespace platform
