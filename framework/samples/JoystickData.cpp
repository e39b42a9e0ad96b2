/*
 * Places the joystick graphics and computes readings from them, without keeping any state of its
 * own. Press fixes the centre and starts a reading; Drag then needs that reading back on each
 * call, since the press point lives only there. Show switches both graphics and accepts null for
 * either.
 */
#include "framework/samples/JoystickData.h"

#include "platform/core/SceneObject.h"
#include "platform/math/Vector.h"

PLATFORM_REGISTER_TYPE(Samples::JoystickUI::JoystickData, "Samples::JoystickUI::JoystickData") {
  using Samples::JoystickUI::JoystickData;
  type.Field("CenterPosition", &JoystickData::CenterPosition)
      .Field("Delta", &JoystickData::Delta)
      .Field("DeltaFromStart", &JoystickData::DeltaFromStart)
      .Field("NormalizedDeltaFromStart", &JoystickData::NormalizedDeltaFromStart)
      .Field("Direction", &JoystickData::Direction)
      .Field("ScreenMagnitude", &JoystickData::ScreenMagnitude)
      .Field("NormalizedMagnitude", &JoystickData::NormalizedMagnitude);
}

namespace Samples::JoystickUI::FloatingJoystick {

JoystickData Press(platform::RectTransform& center, platform::RectTransform& knob,
                   platform::Vec2 screenPosition) {
  const platform::Vec3 point(screenPosition, 0.0f);
  center.transform()->position(point);
  knob.transform()->position(point);
  JoystickData reading;
  reading.CenterPosition = screenPosition;
  return reading;
}

JoystickData Drag(platform::RectTransform& center, platform::RectTransform& knob,
                  float maximumRange, const platform::Finger& finger,
                  const JoystickData& previous) {
  // A range of 0.5 on a centre 200 wide lets the knob travel 100.
  const float radius = maximumRange * center.sizeDelta().x;
  const platform::Vec3 middle = center.transform()->position();
  platform::Vec3 offset = platform::Vec3(finger.ScreenPosition(), 0.0f) - middle;
  // Comparing squares avoids a square root, and an offset that passes the test is never zero, so
  // it has a direction to normalize.
  if (platform::SqrMagnitude(offset) > radius * radius) {
    offset = platform::Normalize(offset) * radius;
  }
  knob.transform()->position(middle + offset);

  // Copying the previous reading keeps CenterPosition; the other fields are overwritten below.
  JoystickData reading = previous;
  reading.Delta = finger.ScreenDelta();
  // Leaves before the division by radius; written as a negation, the test also catches NaN.
  if (!(radius > 0)) {
    reading.DeltaFromStart = platform::Vec2(0.0f);
    reading.NormalizedDeltaFromStart = platform::Vec2(0.0f);
    reading.Direction = platform::Vec2(0.0f);
    reading.ScreenMagnitude = 0;
    reading.NormalizedMagnitude = 0;
    return reading;
  }
  // Measured from the knob after clamping, not from the finger. With radius 100 and an offset of
  // (30, 40), the normalized delta is (0.3, 0.4), the direction (0.6, 0.8), and the magnitudes 50
  // and 0.5.
  reading.DeltaFromStart = platform::Vec2(knob.transform()->position()) - reading.CenterPosition;
  reading.NormalizedDeltaFromStart = reading.DeltaFromStart / radius;
  reading.Direction = platform::Normalize(reading.NormalizedDeltaFromStart);
  reading.ScreenMagnitude = platform::Magnitude(reading.DeltaFromStart);
  reading.NormalizedMagnitude = platform::Magnitude(reading.NormalizedDeltaFromStart);
  return reading;
}

void Show(platform::RectTransform* center, platform::RectTransform* knob, bool visible) {
  if (knob) knob->sceneObject()->SetActive(visible);
  if (center) center->sceneObject()->SetActive(visible);
}

}  // namespace Samples::JoystickUI::FloatingJoystick
