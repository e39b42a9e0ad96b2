/*
 * Advances a rotation from whichever of the three update callbacks `_updateMethod` selects; the
 * other two do nothing, so Tick runs at one rate with the matching time step. Tick then either
 * swings `_angle` between the limits or turns the object about the pivot along `_realAxis`. Start
 * has to run first, as it fills in the pivot, the world axis and the starting angle.
 */
#include "framework/helpers/RotateAround.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/math/Math.h"

PLATFORM_REGISTER_TYPE(Core::HelperComponents::RotateAround,
                       "Core::HelperComponents::RotateAround") {
  using Core::HelperComponents::RotateAround;
  using platform::reflect::kAuthored;
  using platform::reflect::kPrivate;
  type.Base<platform::Component>()
      .Field("_updateMethod", &RotateAround::_updateMethod, kAuthored)
      .Field("speed", &RotateAround::speed)
      .Field("axis", &RotateAround::axis)
      .Field("pivot", &RotateAround::pivot)
      .Field("space", &RotateAround::space)
      .Field("useLimits", &RotateAround::useLimits)
      .Field("limits", &RotateAround::limits)
      .Field("_angle", &RotateAround::_angle, kPrivate)
      .Field("_increasing", &RotateAround::_increasing, kPrivate)
      .Field("_realAxis", &RotateAround::_realAxis, kPrivate);
}

namespace Core::HelperComponents {

using Core::Enums::UpdateMethod;

void RotateAround::Start() {
  if (!pivot) pivot = transform();
  // In World space the axis is taken once, here; later changes to `axis` reach the motion only in
  // Self space, where Tick recomputes it.
  if (space == platform::Space::World) _realAxis = axis;
  limits.x = platform::Clamp(limits.x, 0.0f, 360.0f);
  // An upper limit below the lower one is raised to it: {90, 30} becomes {90, 90}, which holds the
  // object at 90 degrees.
  if (limits.y < limits.x) limits.y = limits.x;
  if (useLimits) _angle = limits.x;
}

void RotateAround::Update() {
  if (_updateMethod == UpdateMethod::Update) Tick(platform::Time::deltaTime());
}

void RotateAround::LateUpdate() {
  if (_updateMethod == UpdateMethod::LateUpdate) Tick(platform::Time::deltaTime());
}

void RotateAround::FixedUpdate() {
  if (_updateMethod == UpdateMethod::FixedUpdate) Tick(platform::Time::fixedDeltaTime());
}

void RotateAround::Tick(float dt) {
  if (speed == 0) return;
  // Converts the local axis to world space with the current rotation, so it follows an object that
  // something else has turned.
  if (space == platform::Space::Self) _realAxis = transform()->rotation() * axis;
  if (useLimits) {
    // The limits bound both directions: a negative speed swings just as far.
    const float step = std::abs(speed) * dt;
    if (_increasing) {
      _angle += step;
      // Overshoot is cut off, not reflected: with limits 30 to 180, an angle of 179 and a step of
      // 2 gives 181, which is set to 180, and the next tick goes down to 178.
      if (_angle > limits.y) {
        _angle = limits.y;
        _increasing = false;
      }
    } else {
      _angle -= step;
      if (_angle < limits.x) {
        _angle = limits.x;
        _increasing = true;
      }
    }
    // Sets the whole world rotation, so pitch and roll are lost; `axis`, `pivot` and `space` have
    // no effect on the swing.
    transform()->rotation(platform::Euler(0, _angle, 0));
    return;
  }
  // A pivot destroyed since start turns the object about itself.
  const platform::Transform* around = pivot ? pivot.Get() : transform();
  transform()->RotateAround(around->position(), _realAxis, speed * dt);
}

}  // namespace Core::HelperComponents
