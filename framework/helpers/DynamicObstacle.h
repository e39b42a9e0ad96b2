#pragma once
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/Types.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// Moves its object without code, from game time: Movement swings it along
/// `movementAxis` over `movementDistance`, centred on its start position; Rotation
/// moves it on a circle about the point `orbitDirection` × `orbitDistance` from its
/// start, as a pendulum (`pingPong`) or turning continuously, in the world xy plane.
class DynamicObstacle final : public platform::Component {
  PLATFORM_OBJECT(DynamicObstacle)
 public:
  enum class Types { Movement = 0, Rotation = 1 };

  Types movementType = Types::Movement;
  bool reversed = false;
  float movementDistance = 10;
  /// Radians per second of game time.
  float movementSpeed = 3;
  platform::Vec3 movementAxis{1, 0, 0};
  platform::Space movementSpace = platform::Space::World;
  /// Current place on the line, 0 to 1.
  float movementRatio = 0;
  bool pingPong = false;
  platform::Vec3 orbitDirection{0, 1, 0};
  /// Full width of the pendulum's swing, degrees.
  float rotateAngle = 30;
  float orbitDistance = 5;
  /// Pendulum: radians per second of the sine; continuous: degrees per second.
  float rotateSpeed = 1;
  bool lookAtOrbit = false;
  /// Current angle on the circle, degrees; its authored value sets the pendulum's phase.
  float angle = 0;

  void Start() override;
  void Update() override;

 private:
  void LineStep();
  void CircleStep();

  platform::Vec3 _initialPosition{0.0f};
  platform::Vec3 _orbitCenter{0.0f};
  /// Seconds added to the game time of the pendulum's sine (its phase over its speed).
  float _timeOffset = 0;
};

}  // namespace Helpers
