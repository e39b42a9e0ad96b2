/*
 * Advances a damped spring by one closed-form step, so the caller must pass the same velocity
 * variable back on each call.
 */
#include "platform/math/Scalar.h"

namespace platform {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  smoothTime = std::fmax(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  // Polynomial fit of exp(-omega * dt), accurate enough for frame-sized steps.
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  const float limitedTarget = current - change;

  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = limitedTarget + (change + temp) * decay;

  // Going from 0 to 10, an output of 10.2 makes both sides true, so the result snaps to 10 and the
  // velocity is cleared.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = 0.0f;
  }
  return output;
}

}  // namespace platform
