/*
 * Drives an object's position each frame along a line or around a circle. Start must run first: it
 * records the start position and orbit centre, normalises the axis and, for rotation, converts the
 * authored angle into a time offset. Update then picks LineStep or CircleStep. The line and the
 * pendulum are computed from the game clock, while continuous turning adds to the stored angle
 * frame by frame.
 */
#include "framework/helpers/DynamicObstacle.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/math/Math.h"

PLATFORM_REGISTER_TYPE(Helpers::DynamicObstacle, "Helpers::DynamicObstacle") {
  using Helpers::DynamicObstacle;
  using platform::reflect::kPrivate;
  type.Base<platform::Component>()
      .Field("movementType", &DynamicObstacle::movementType)
      .Field("reversed", &DynamicObstacle::reversed)
      .Field("movementDistance", &DynamicObstacle::movementDistance)
      .Field("movementSpeed", &DynamicObstacle::movementSpeed)
      .Field("movementAxis", &DynamicObstacle::movementAxis)
      .Field("movementSpace", &DynamicObstacle::movementSpace)
      .Field("movementRatio", &DynamicObstacle::movementRatio)
      .Field("pingPong", &DynamicObstacle::pingPong)
      .Field("orbitDirection", &DynamicObstacle::orbitDirection)
      .Field("rotateAngle", &DynamicObstacle::rotateAngle)
      .Field("orbitDistance", &DynamicObstacle::orbitDistance)
      .Field("rotateSpeed", &DynamicObstacle::rotateSpeed)
      .Field("lookAtOrbit", &DynamicObstacle::lookAtOrbit)
      .Field("angle", &DynamicObstacle::angle)
      .Field("_initialPosition", &DynamicObstacle::_initialPosition, kPrivate)
      .Field("_orbitCenter", &DynamicObstacle::_orbitCenter, kPrivate)
      .Field("_timeOffset", &DynamicObstacle::_timeOffset, kPrivate);
}

namespace Helpers {
namespace {
constexpr float kPi = 3.1415927f;
const platform::Vec3 kWorldForward(0, 0, 1);
const platform::Vec3 kWorldUp(0, 1, 0);
}  // namespace

void DynamicObstacle::Start() {
  const platform::Vec3 position = transform()->position();
  // CircleStep subtracts the same vector at angle 0, which gives back the start position.
  _orbitCenter = position + orbitDirection * orbitDistance;
  _initialPosition = position;
  movementAxis = platform::Normalize(movementAxis);
  // With angle 7.5, rotateAngle 30 and rotateSpeed 2, asin(7.5 / 15) is about 0.524 and the offset
  // about 0.262 s; at time 0 the sine is 0.5 again and the angle 7.5. The authored angle must stay
  // within half of rotateAngle either way, the domain of asin.
  if (movementType == Types::Rotation) {
    // The offset is added to the time before the speed factor: a phase (the authored
    // angle's, and half a period for the reversal) becomes time by dividing by the speed.
    float phase = std::asin(angle / (rotateAngle * 0.5f));
    if (reversed) phase -= kPi;
    _timeOffset = rotateSpeed != 0 ? phase / rotateSpeed : 0.0f;
  }
}

void DynamicObstacle::Update() {
  if (movementType == Types::Movement) {
    LineStep();
  } else {
    CircleStep();
  }
}

void DynamicObstacle::LineStep() {
  // In Self space the axis is turned by the current rotation every frame, so rotating the object
  // also turns its line.
  const platform::Vec3 direction = movementSpace == platform::Space::Self
                                       ? transform()->rotation() * movementAxis
                                       : movementAxis;
  // Maps the sine from -1..1 to 0..1. Ratio 0.5 is the start position; with distance 10, ratio 1
  // lies 5 units from it against the axis and ratio 0 lies 5 units along it.
  movementRatio = (std::sin((_timeOffset + platform::Time::time()) * movementSpeed) + 1) * 0.5f;
  const platform::Vec3 half = direction * movementDistance * 0.5f;
  transform()->position(platform::Lerp(_initialPosition + half, _initialPosition - half,
                                       platform::Clamp01(movementRatio)));
}

void DynamicObstacle::CircleStep() {
  if (pingPong) {
    angle = rotateAngle * std::sin((platform::Time::time() + _timeOffset) * rotateSpeed) * 0.5f;
  } else {
    // The sign applies to the step: negating the whole sum would flip the angle every frame.
    angle += platform::Time::deltaTime() * rotateSpeed * (reversed ? -1.0f : 1.0f);
  }
  // With direction (0, 1, 0), distance 5 and angle 90 the turned direction is (-1, 0, 0), which
  // puts the object 5 units to the +x side of the centre.
  const platform::Vec3 turned = platform::AngleAxis(angle, kWorldForward) * orbitDirection;
  const platform::Vec3 position = _orbitCenter - turned * orbitDistance;
  transform()->position(position);
  if (lookAtOrbit) {
    transform()->rotation(
        platform::FromToRotation(kWorldUp, platform::Normalize(_orbitCenter - position)));
  }
}

}  // namespace Helpers

PLATFORM_REGISTER_ENUM(Helpers::DynamicObstacle::Types, "Helpers::DynamicObstacle::Types",
                       {"Movement", Helpers::DynamicObstacle::Types::Movement},
                       {"Rotation", Helpers::DynamicObstacle::Types::Rotation});
