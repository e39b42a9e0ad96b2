#pragma once

namespace platform::tween {

/// The standard easing curves. Each maps time 0..1 to progress, with 0 at 0 and 1 at
/// 1; Back and Elastic overshoot in between. Values are stable: files store them as
/// integers.
enum class Ease : int {
  Linear = 0,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// Progress of `ease` at time `t` (expected in 0..1; the ends are exact).
float Evaluate(Ease ease, float t);

}  // namespace platform::tween
