#pragma once
#include "platform/core/Component.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Types.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/RectTransform.h"

namespace Helpers {

/// An on-screen finger picture for recordings made with a mouse: while FollowKey is
/// held the picture moves toward the mouse pointer; while ScaleKey is held it shrinks
/// to ActiveScale of its size over ScaleDuration seconds (a press), and grows back
/// when the key is let go.
class FingerSimulator final : public platform::Component {
  PLATFORM_OBJECT(FingerSimulator)
 public:
  float FollowSpeed = 10;
  platform::KeyCode FollowKey = platform::KeyCode::LeftShift;
  float ActiveScale = 0.5f;
  float ScaleDuration = 0.1f;
  platform::KeyCode ScaleKey = platform::KeyCode::LeftControl;
  /// True while the picture is pressed (ScaleKey held).
  bool fingerScaled = false;

  void Start() override;
  void Update() override;

 private:
  void Follow();
  void Press();

  platform::Vec3 _originalScale{1.0f};
  platform::Ref<platform::RectTransform> _rectTransform;
  /// 0: original size, 1: fully pressed.
  float _press = 0;
};

}  // namespace Helpers
