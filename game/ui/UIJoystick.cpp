/*
 * Steers the avatar from touches or from the keyboard. Start takes the avatar from RopePlayer and
 * enables input, which subscribes the finger handlers; these keep the current reading in
 * _joystickData, raise the joystick events and move or stop the avatar. Update polls the keys but
 * gives way while the knob is active, so the two sources do not compete. SetInputEnabled switches
 * both of them.
 */
#include "game/ui/UIJoystick.h"

#include "game/gameplay/Player.h"
#include "game/gameplay/RopePlayer.h"
#include "platform/input/Input.h"
#include "platform/input/Touch.h"

PLATFORM_REGISTER_TYPE(UI::UIJoystick, "UI::UIJoystick") {
  using platform::reflect::kPrivate;
  using platform::reflect::kPublic;
  using UI::UIJoystick;
  type.Base<platform::Component>()
      .Field("_joystickData", &UIJoystick::_joystickData, kPrivate)
      .Field("maximumRange", &UIJoystick::maximumRange)
      .Field("center", &UIJoystick::center)
      .Field("knob", &UIJoystick::knob)
      .Field("OnJoystickUpdate", &UIJoystick::OnJoystickUpdate, kPublic)
      .Field("OnJoystickStart", &UIJoystick::OnJoystickStart, kPublic)
      .Field("OnJoystickEnd", &UIJoystick::OnJoystickEnd, kPublic)
      .Field("_isInputEnabled", &UIJoystick::_isInputEnabled, kPrivate)
      .Field("_player", &UIJoystick::_player, kPrivate)
      .Operation("SetInputEnabled", &UIJoystick::SetInputEnabled)
      .Operation("ShowJoystick", &UIJoystick::ShowJoystick);
}

namespace UI {

namespace FloatingJoystick = Samples::JoystickUI::FloatingJoystick;

bool UIJoystick::IsPressing() const {
  // The knob's active flag serves as the pressed state; no separate flag is kept, so hiding the
  // knob also hands control back to the keys.
  return knob && knob->sceneObject()->activeSelf();
}

void UIJoystick::Start() {
  Game::RopePlayer* rope = Game::RopePlayer::Request();
  if (rope) _player = rope->playerAvatar;
  ShowJoystick(false);
  // Without a RopePlayer there is no avatar to steer, so input stays disabled and the joystick is
  // merely hidden.
  if (rope) SetInputEnabled(true);
}

namespace {

// Screen directions of the steering keys: the arrows and WASD.
platform::Vec2 KeyDirection() {
  using platform::Input;
  using platform::KeyCode;
  // Holding both keys of a pair still counts as 1, and opposite directions cancel to 0 in the
  // subtraction below.
  auto held = [](KeyCode arrow, KeyCode letter) {
    return Input::GetKey(arrow) || Input::GetKey(letter) ? 1.0f : 0.0f;
  };
  return platform::Vec2(
      held(KeyCode::RightArrow, KeyCode::D) - held(KeyCode::LeftArrow, KeyCode::A),
      held(KeyCode::UpArrow, KeyCode::W) - held(KeyCode::DownArrow, KeyCode::S));
}

}  // namespace

void UIJoystick::Update() {
  Game::Player* player = _player.Get();
  if (!player || !_isInputEnabled || IsPressing()) return;
  const platform::Vec2 keys = KeyDirection();
  if (keys.x != 0 || keys.y != 0) {
    JoystickData reading;
    // Up and right together give (1, 1), which becomes about (0.71, 0.71), so a diagonal is no
    // stronger than a single key.
    reading.Direction = platform::Normalize(keys);
    reading.NormalizedDeltaFromStart = reading.Direction;
    reading.NormalizedMagnitude = 1;
    player->Move(reading);
    _keysSteering = true;
  } else if (_keysSteering) {
    // Sent once, on the first polled frame without a direction; _keysSteering keeps an idle
    // keyboard from stopping the avatar each frame.
    player->Stop();
    _keysSteering = false;
  }
}

void UIJoystick::OnDestroy() {
  // Drops the finger subscriptions, whose callbacks hold this.
  SetInputEnabled(false);
}

void UIJoystick::SetInputEnabled(bool value) {
  // Enabling twice would otherwise subscribe the handlers a second time and overwrite the
  // connections needed to disconnect the first set.
  if (value == _isInputEnabled) return;
  if (value) {
    _down = Subscribe(platform::Touch::OnFingerDown(),
                      [this](const platform::Finger& f) { FingerDown(f); });
    _update = Subscribe(platform::Touch::OnFingerUpdate(),
                        [this](const platform::Finger& f) { FingerUpdate(f); });
    _up = Subscribe(platform::Touch::OnFingerUp(),
                    [this](const platform::Finger& f) { FingerUp(f); });
  } else {
    _down.Disconnect();
    _update.Disconnect();
    _up.Disconnect();
  }
  _isInputEnabled = value;
}

void UIJoystick::ShowJoystick(bool activate) {
  FloatingJoystick::Show(center.Get(), knob.Get(), activate);
}

void UIJoystick::FingerDown(const platform::Finger& finger) {
  // A press over the GUI belongs to the interface and does not open the joystick.
  if (finger.IsOverGui() || !center || !knob) return;
  _joystickData = FloatingJoystick::Press(*center, *knob, finger.ScreenPosition());
  ShowJoystick(true);
  OnJoystickStart.Raise(_joystickData);
}

void UIJoystick::FingerUpdate(const platform::Finger& finger) {
  if (finger.IsOverGui() || !center || !knob) return;
  // The previous reading goes in along with the finger, so each drag builds on the one before it,
  // back to the reading made by Press.
  _joystickData = FloatingJoystick::Drag(*center, *knob, maximumRange, finger, _joystickData);
  OnJoystickUpdate.Raise(_joystickData);
  if (Game::Player* player = _player.Get()) player->Move(_joystickData);
}

// Unlike the other two handlers, this one does not check for the GUI, so a drag released over a
// button still hides the joystick and stops the avatar. The end event carries the last reading
// unchanged.
void UIJoystick::FingerUp(const platform::Finger&) {
  ShowJoystick(false);
  OnJoystickEnd.Raise(_joystickData);
  if (Game::Player* player = _player.Get()) player->Stop();
}

}  // namespace UI
