#pragma once
#include <optional>

#include "framework/core/CoreManager.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/input/Finger.h"
#include "platform/math/Types.h"
#include "platform/physics/RigidBody.h"
#include "platform/reflect/Reflect.h"

namespace HarborTemplate::Controllers {

/// The runner template: while a game is running the character moves forward at
/// `movementSpeed`; horizontal finger drags steer it sideways, kept within
/// ±`movementRange`/2 of the line through the world origin along Forward, optionally
/// tilting it into the turn (the tilt decays to 0 when no drag feeds it). Transform mode
/// moves the transform each frame; Physic mode moves the rigid body each physics step,
/// and a drag between two steps is carried into the next step's move.
class SimpleRunnerController final : public platform::Component {
  PLATFORM_OBJECT(SimpleRunnerController)
 public:
  enum class UpdateMethods { Transform = 0, Physic = 1 };
  enum class RotationMethods { Disabled = 0, Rotate = 1 };

  float movementRange = 2;
  /// Lateral world units per screen pixel of drag, per 1/60 s (the same drag moves the
  /// same distance at any frame rate).
  float sensitivity = 1;
  platform::Space movementSpace = platform::Space::World;
  UpdateMethods updateMethod = UpdateMethods::Transform;
  RotationMethods rotationMethod = RotationMethods::Disabled;
  bool clampMaxInput = false;
  float movementSpeed = 2;
  /// Largest drag per frame in pixels, with clampMaxInput.
  float maxInputDistance = 100;
  float maxRotationAngle = 70;
  /// Tilt degrees per world unit of lateral move, per 1/60 s (independent of the frame
  /// rate, like the steering).
  float rotationSensitivity = 1;
  /// Degrees per second at which the tilt returns to 0.
  float rotationDeceleration = 1;
  float currentRotationAngle = 0;

  /// Stops the forward motion; steering and tilt go on.
  void Pause() { _paused = true; }
  void Continue() { _paused = false; }
  /// Adds `delta` degrees to the tilt, within ±maxRotationAngle.
  void ChangeRotation(float delta);

  void OnCreate() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  bool IsTransformRotation() const { return rotationMethod == RotationMethods::Rotate; }
  platform::Vec3 Forward() const;
  platform::Vec3 Right() const;
  float deltaTime() const;
  bool GameRunning() const;
  /// Where the character is, counting a drag not yet applied by a physics step.
  platform::Vec3 CurrentPosition() const;
  void MoveTo(const platform::Vec3& position);
  void Tick();
  void ForwardStep();
  void TiltStep();
  void OnFingerUpdate(const platform::Finger& finger);

  platform::Ref<Managers::CoreManager> _coreManager;
  platform::Vec3 _initialForward{0, 0, 1};
  platform::Quat _initialRotation{1, 0, 0, 0};
  bool _paused = false;
  platform::Ref<platform::RigidBody> _rigidbody;
  std::optional<platform::Vec3> _pendingMove;
};

}  // namespace HarborTemplate::Controllers
