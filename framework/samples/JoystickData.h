#pragma once
#include "platform/input/Finger.h"
#include "platform/math/Math.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/RectTransform.h"

namespace Samples::JoystickUI {

/// One joystick reading, in screen units; a value record, copied whenever handed out.
struct JoystickData {
  PLATFORM_RECORD(JoystickData)
  /// Where the finger went down.
  platform::Vec2 CenterPosition{0.0f};
  /// The finger's movement since the previous frame.
  platform::Vec2 Delta{0.0f};
  /// Knob minus centre; never longer than the knob radius.
  platform::Vec2 DeltaFromStart{0.0f};
  /// DeltaFromStart over the knob radius (length at most 1).
  platform::Vec2 NormalizedDeltaFromStart{0.0f};
  /// NormalizedDeltaFromStart normalised: a unit vector, or zero.
  platform::Vec2 Direction{0.0f};
  float ScreenMagnitude = 0;
  float NormalizedMagnitude = 0;
};

/// The finger handling both floating joysticks share; the graphics are screen-space
/// rectangles, so their positions are screen coordinates.
namespace FloatingJoystick {

/// Puts centre and knob at `screenPosition` (depth 0) and answers the reset reading.
JoystickData Press(platform::RectTransform& center, platform::RectTransform& knob,
                   platform::Vec2 screenPosition);
/// Moves the knob toward `finger`, kept within `maximumRange` times the centre's width
/// of the centre, and answers the reading of `previous`'s centre. A centre of zero
/// width reads all zero but the centre and the delta, so whatever it steers stops.
JoystickData Drag(platform::RectTransform& center, platform::RectTransform& knob,
                  float maximumRange, const platform::Finger& finger, const JoystickData& previous);
/// Sets the active state of the knob's scene object, then of the centre's.
void Show(platform::RectTransform* center, platform::RectTransform* knob, bool visible);

}  // namespace FloatingJoystick

}  // namespace Samples::JoystickUI
