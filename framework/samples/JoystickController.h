#pragma once
#include "framework/core/Singleton.h"
#include "framework/samples/JoystickData.h"
#include "platform/core/CallbackList.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/RectTransform.h"

namespace Samples::JoystickUI {

/// The framework's sample floating joystick: shown where a finger goes down, its knob
/// follows the finger within a radius, hidden when the finger is lifted. It only raises
/// its three callback lists; fingers are not told apart and there is no over-UI test.
class JoystickController final : public Managers::Singleton<JoystickController> {
  PLATFORM_OBJECT(JoystickController)
 public:
  using JoystickData = Samples::JoystickUI::JoystickData;

  /// Knob radius as a multiple of the centre graphic's width.
  float maximumRange = 1;
  platform::Ref<platform::RectTransform> center;
  platform::Ref<platform::RectTransform> knob;
  platform::CallbackList<JoystickData> OnJoystickUpdate;
  platform::CallbackList<JoystickData> OnJoystickStart;
  platform::CallbackList<JoystickData> OnJoystickEnd;

  /// From a finger down until the next finger up.
  bool IsPressing() const;
  const JoystickData& Reading() const { return _joystickData; }

  /// Registers with the touch notifications (for the component's life), then hides.
  void Start() override;

 private:
  void ShowJoystick(bool activate);
  void FingerDown(const platform::Finger& finger);
  void FingerUpdate(const platform::Finger& finger);
  void FingerUp(const platform::Finger& finger);

  JoystickData _joystickData;
};

}  // namespace Samples::JoystickUI
