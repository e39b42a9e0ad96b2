/*
 * Forwards the static calls of Input, Touch and Screen, and a finger's over-UI question, to the
 * input system of the current engine, which is looked up anew on each call so that no state is
 * kept here.
 */
#include "platform/input/Input.h"

#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/input/Touch.h"

namespace platform {

bool Input::GetKey(KeyCode key) {
  return InputSystem::Get().KeyHeld(key);
}
bool Input::GetKeyDown(KeyCode key) {
  return InputSystem::Get().KeyPressed(key);
}
bool Input::GetKeyUp(KeyCode key) {
  return InputSystem::Get().KeyReleased(key);
}
Vec2 Input::mousePosition() {
  return InputSystem::Get().mousePosition();
}

// Hands out the system's own list by reference, so a handler added through it belongs to the
// engine that is current at this call.
CallbackList<const Finger&>& Touch::OnFingerDown() {
  return InputSystem::Get().fingerDown();
}
CallbackList<const Finger&>& Touch::OnFingerUpdate() {
  return InputSystem::Get().fingerUpdate();
}
CallbackList<const Finger&>& Touch::OnFingerUp() {
  return InputSystem::Get().fingerUp();
}
const std::vector<Finger*>& Touch::Fingers() {
  return InputSystem::Get().fingers();
}
bool Touch::PointOverGui(Vec2 screenPoint) {
  return InputSystem::Get().IsOverUi(screenPoint);
}

// Tests the finger's position at the time of the call, so the answer can change as the finger
// moves.
bool Finger::IsOverGui() const {
  return Touch::PointOverGui(_screenPosition);
}

int Screen::width() {
  return InputSystem::Get().screenWidth();
}
int Screen::height() {
  return InputSystem::Get().screenHeight();
}
void Screen::SetResolution(int width, int height) {
  InputSystem::Get().SetResolution(width, height);
}
ScreenOrientation Screen::orientation() {
  return InputSystem::Get().orientation();
}
void Screen::orientation(ScreenOrientation value) {
  InputSystem::Get().orientation(value);
}

}  // namespace platform
