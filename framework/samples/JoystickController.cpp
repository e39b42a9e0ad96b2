/*
 * Turns touch notifications into joystick readings and raises them to listeners. Start connects
 * the three finger handlers; a press creates a fresh reading, each update derives the next one
 * from it, and a release hands out the last. The geometry is left to FloatingJoystick, while
 * _joystickData carries the state between calls.
 */
#include "framework/samples/JoystickController.h"

#include "platform/input/Touch.h"

PLATFORM_REGISTER_TYPE(Samples::JoystickUI::JoystickController,
                       "Samples::JoystickUI::JoystickController") {
  using platform::reflect::kPrivate;
  using platform::reflect::kPublic;
  using Samples::JoystickUI::JoystickController;
  type.Base<platform::Component>()
      .Field("_joystickData", &JoystickController::_joystickData, kPrivate)
      .Field("maximumRange", &JoystickController::maximumRange)
      .Field("center", &JoystickController::center)
      .Field("knob", &JoystickController::knob)
      .Field("OnJoystickUpdate", &JoystickController::OnJoystickUpdate, kPublic)
      .Field("OnJoystickStart", &JoystickController::OnJoystickStart, kPublic)
      .Field("OnJoystickEnd", &JoystickController::OnJoystickEnd, kPublic);
}

namespace Samples::JoystickUI {

bool JoystickController::IsPressing() const {
  // The knob's own active flag serves as the pressed state, so ShowJoystick must stay the place
  // that switches it.
  return knob && knob->sceneObject()->activeSelf();
}

void JoystickController::Start() {
  Subscribe(platform::Touch::OnFingerDown(), [this](const platform::Finger& f) { FingerDown(f); });
  Subscribe(platform::Touch::OnFingerUpdate(),
            [this](const platform::Finger& f) { FingerUpdate(f); });
  Subscribe(platform::Touch::OnFingerUp(), [this](const platform::Finger& f) { FingerUp(f); });
  ShowJoystick(false);
}

void JoystickController::ShowJoystick(bool activate) {
  FloatingJoystick::Show(center.Get(), knob.Get(), activate);
}

void JoystickController::FingerDown(const platform::Finger& finger) {
  if (!center || !knob) return;
  // The graphics are moved before they are shown, so they do not appear at the previous press
  // point.
  _joystickData = FloatingJoystick::Press(*center, *knob, finger.ScreenPosition());
  ShowJoystick(true);
  OnJoystickStart.Raise(_joystickData);
}

void JoystickController::FingerUpdate(const platform::Finger& finger) {
  if (!center || !knob) return;
  // The stored reading goes back in because it holds the press point that the new offsets are
  // measured from.
  _joystickData = FloatingJoystick::Drag(*center, *knob, maximumRange, finger, _joystickData);
  OnJoystickUpdate.Raise(_joystickData);
}

void JoystickController::FingerUp(const platform::Finger&) {
  ShowJoystick(false);
  // No new reading is taken here: listeners get the one left by the last press or update.
  OnJoystickEnd.Raise(_joystickData);
}

}  // namespace Samples::JoystickUI
