#pragma once
#include "framework/samples/JoystickData.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/input/Finger.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/RectTransform.h"

namespace Game {
class Player;
}

namespace UI {

/// The game's floating joystick: shown where a finger goes down (unless over a UI
/// element), its knob follows the finger within `maximumRange` times the centre's
/// width, and each reading steers the avatar of the rope player; lifting the finger
/// hides it and stops the avatar. Fingers are not told apart. While no finger presses,
/// the arrow keys and WASD steer the avatar as a knob held at full range would, and
/// letting go of them stops it. Without a rope player it stays inert. Registration with
/// the touch notifications ends with the component.
class UIJoystick final : public platform::Component {
  PLATFORM_OBJECT(UIJoystick)
 public:
  using JoystickData = Samples::JoystickUI::JoystickData;

  float maximumRange = 1;
  platform::Ref<platform::RectTransform> center;
  platform::Ref<platform::RectTransform> knob;
  /// Raised with a copy of the reading on every accepted finger update.
  platform::CallbackList<JoystickData> OnJoystickUpdate;
  /// Raised with the reset reading on every accepted finger down.
  platform::CallbackList<JoystickData> OnJoystickStart;
  /// Raised with the last reading on every finger up.
  platform::CallbackList<JoystickData> OnJoystickEnd;

  /// From an accepted finger down until the next finger up.
  bool IsPressing() const;
  const JoystickData& Reading() const { return _joystickData; }
  /// Registers (true) or removes (false) the three finger handlers; the same value
  /// twice does nothing the second time.
  void SetInputEnabled(bool value);
  bool IsInputEnabled() const { return _isInputEnabled; }
  /// Sets the active state of the knob's scene object, then of the centre's.
  void ShowJoystick(bool activate);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FingerDown(const platform::Finger& finger);
  void FingerUpdate(const platform::Finger& finger);
  void FingerUp(const platform::Finger& finger);

  JoystickData _joystickData;
  bool _isInputEnabled = false;
  /// The keys moved the avatar last frame, so releasing them must stop it.
  bool _keysSteering = false;
  platform::Ref<Game::Player> _player;
  platform::Connection _down;
  platform::Connection _update;
  platform::Connection _up;
};

}  // namespace UI
