/*
 * Moves and scales a picture from key state polled each frame. Start records the original scale,
 * which every later press is computed from, so repeated presses do not drift. Update runs Follow
 * and Press independently, so the picture can move and shrink at once.
 */
#include "framework/helpers/FingerSimulator.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"

PLATFORM_REGISTER_TYPE(Helpers::FingerSimulator, "Helpers::FingerSimulator") {
  using Helpers::FingerSimulator;
  using platform::reflect::kPrivate;
  type.Base<platform::Component>()
      .Field("FollowSpeed", &FingerSimulator::FollowSpeed)
      .Field("FollowKey", &FingerSimulator::FollowKey)
      .Field("ActiveScale", &FingerSimulator::ActiveScale)
      .Field("ScaleDuration", &FingerSimulator::ScaleDuration)
      .Field("ScaleKey", &FingerSimulator::ScaleKey)
      .Field("fingerScaled", &FingerSimulator::fingerScaled)
      .Field("_originalScale", &FingerSimulator::_originalScale, kPrivate)
      .Field("_rectTransform", &FingerSimulator::_rectTransform, kPrivate);
}

namespace Helpers {

void FingerSimulator::Start() {
  _rectTransform = GetComponent<platform::RectTransform>();
  _originalScale = transform()->localScale();
}

void FingerSimulator::Update() {
  Follow();
  Press();
}

void FingerSimulator::Follow() {
  if (!platform::Input::GetKey(FollowKey)) return;
  // The canvas is in screen space: the picture's position is in screen pixels.
  const platform::Vec3 current = transform()->position();
  const platform::Vec2 mouse = platform::Input::mousePosition();
  // At speed 10 a 0.02 s frame covers 0.2 of the remaining distance; the clamp stops a long frame
  // from overshooting the pointer.
  const float t = platform::Clamp01(platform::Time::deltaTime() * FollowSpeed);
  platform::Vec3 next = current + (platform::Vec3(mouse, 0.0f) - current) * t;
  next.z = 0;
  transform()->position(next);
}

void FingerSimulator::Press() {
  fingerScaled = platform::Input::GetKey(ScaleKey);
  // Unscaled time keeps the press running at its own pace when game time is slowed or paused. A
  // 0.02 s frame with duration 0.1 gives a step of 0.2, so five frames for a full press; a
  // duration of 0 or less finishes in one frame.
  const float step = ScaleDuration > 0 ? platform::Time::unscaledDeltaTime() / ScaleDuration : 1.0f;
  const float before = _press;
  _press = platform::MoveTowards(_press, fingerScaled ? 1.0f : 0.0f, step);
  // Leaves the scale untouched while the press is at rest.
  if (_press == before) return;
  transform()->localScale(_originalScale * platform::Lerp(1.0f, ActiveScale, _press));
}

}  // namespace Helpers
