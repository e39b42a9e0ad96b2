/*
 * Gates a button's click event and keeps values set on a slider within its limits. Both slider
 * setters go through Constrain, but only value raises onValueChanged.
 */
#include "platform/ui/Button.h"

#include <cmath>

#include "platform/math/Scalar.h"

namespace platform {

PLATFORM_REGISTER_TYPE(Button, "platform::Button") {
  type.Base<Component>()
      .Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Operation("Press", &Button::Press);
}
PLATFORM_REGISTER_TYPE(Slider, "platform::Slider") {
  type.Base<Component>()
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("interactable", &Slider::interactable)
      .Field("value", &Slider::_value, reflect::kPublicAuthored)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Operation("SetValue", &Slider::value);
}

void Button::Press() {
  if (isActiveAndEnabled() && interactable) onClick.Invoke();
}

float Slider::Constrain(float candidate) const {
  // Limits are sorted because Clamp needs low <= high, so minValue 10 with maxValue 0 still
  // accepts 0 to 10. With wholeNumbers, 12.3 becomes 10 and 7.6 becomes 8.
  const float low = std::min(minValue, maxValue);
  const float high = std::max(minValue, maxValue);
  const float clamped = Clamp(candidate, low, high);
  return wholeNumbers ? std::round(clamped) : clamped;
}

void Slider::value(float newValue) {
  const float constrained = Constrain(newValue);
  if (constrained == _value) return;
  // Stored before the event, so a listener reading value() sees the new number.
  _value = constrained;
  onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float newValue) {
  _value = Constrain(newValue);
}

float Slider::normalizedValue() const {
  return InverseLerp(minValue, maxValue, _value);
}

}  // namespace platform
