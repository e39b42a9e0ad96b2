/*
 * Runs an object forward at a steady speed while finger drags shift it sideways within a range and
 * tilt it. Forward steps and drags both go through CurrentPosition and MoveTo, which hide whether
 * the transform is moved at once or a rigid body at the next physics step. Drags add to
 * `currentRotationAngle`, and TiltStep applies that angle and lets it fall back to zero. Nothing
 * new is moved or tilted by drags or ticks until the core manager reports the game started.
 */
#include "framework/helpers/SimpleRunnerController.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/Touch.h"
#include "platform/math/Math.h"

PLATFORM_REGISTER_TYPE(HarborTemplate::Controllers::SimpleRunnerController,
                       "HarborTemplate::Controllers::SimpleRunnerController") {
  using HarborTemplate::Controllers::SimpleRunnerController;
  using platform::reflect::kPrivate;
  type.Base<platform::Component>()
      .Field("movementRange", &SimpleRunnerController::movementRange)
      .Field("sensitivity", &SimpleRunnerController::sensitivity)
      .Field("movementSpace", &SimpleRunnerController::movementSpace)
      .Field("updateMethod", &SimpleRunnerController::updateMethod)
      .Field("rotationMethod", &SimpleRunnerController::rotationMethod)
      .Field("clampMaxInput", &SimpleRunnerController::clampMaxInput)
      .Field("movementSpeed", &SimpleRunnerController::movementSpeed)
      .Field("maxInputDistance", &SimpleRunnerController::maxInputDistance)
      .Field("maxRotationAngle", &SimpleRunnerController::maxRotationAngle)
      .Field("rotationSensitivity", &SimpleRunnerController::rotationSensitivity)
      .Field("rotationDeceleration", &SimpleRunnerController::rotationDeceleration)
      .Field("currentRotationAngle", &SimpleRunnerController::currentRotationAngle)
      .Field("_coreManager", &SimpleRunnerController::_coreManager, kPrivate)
      .Field("_initialForward", &SimpleRunnerController::_initialForward, kPrivate)
      .Field("_initialRotation", &SimpleRunnerController::_initialRotation, kPrivate)
      .Field("_paused", &SimpleRunnerController::_paused, kPrivate)
      .Field("_rigidbody", &SimpleRunnerController::_rigidbody, kPrivate)
      .Operation("Pause", &SimpleRunnerController::Pause)
      .Operation("Continue", &SimpleRunnerController::Continue)
      .Operation("ChangeRotation", &SimpleRunnerController::ChangeRotation);
}

namespace HarborTemplate::Controllers {
namespace {
const platform::Vec3 kWorldForward(0, 0, 1);
const platform::Vec3 kWorldRight(1, 0, 0);
const platform::Vec3 kWorldUp(0, 1, 0);
// A drag arrives as pixels moved since the last frame, already a per-frame amount:
// scaling it by the frame time again would make the same drag move less at higher frame
// rates. The sensitivities are authored as felt at 60 frames a second.
constexpr float kDragSeconds = 1.0f / 60.0f;
}  // namespace

void SimpleRunnerController::OnCreate() {
  // Taken before any tilt is applied: travel in Self space follows this fixed direction, where the
  // live forward vector would bend the path with each tilt.
  _initialForward = transform()->forward();
  _initialRotation = transform()->rotation();
}

void SimpleRunnerController::Start() {
  Subscribe(platform::Touch::OnFingerUpdate(),
            [this](const platform::Finger& finger) { OnFingerUpdate(finger); });
  // Fetched in Physic mode alone, so the mode has to be settled before Start.
  if (updateMethod == UpdateMethods::Physic) _rigidbody = GetComponent<platform::RigidBody>();
  _coreManager = Managers::CoreManager::Request();
}

platform::Vec3 SimpleRunnerController::Forward() const {
  return movementSpace == platform::Space::World ? kWorldForward : _initialForward;
}

platform::Vec3 SimpleRunnerController::Right() const {
  // Up crossed with forward gives right in these axes: (0, 1, 0) x (0, 0, 1) = (1, 0, 0), the same
  // as kWorldRight.
  return movementSpace == platform::Space::World ? kWorldRight
                                                 : platform::Cross(kWorldUp, _initialForward);
}

float SimpleRunnerController::deltaTime() const {
  return updateMethod == UpdateMethods::Physic ? platform::Time::fixedDeltaTime()
                                               : platform::Time::deltaTime();
}

bool SimpleRunnerController::GameRunning() const {
  const Managers::CoreManager* core = _coreManager.Get();
  // Without a core manager the game counts as not running, and the object stays put.
  return core && core->IsGameStarted();
}

platform::Vec3 SimpleRunnerController::CurrentPosition() const {
  if (updateMethod != UpdateMethods::Physic) return transform()->position();
  // A move still waiting is the starting point of the next one, so moves between two physics steps
  // add up: from 0, drags of 0.5 and 0.2 leave 0.7 pending, where reading the body twice would
  // keep only 0.2.
  if (_pendingMove) return *_pendingMove;
  const platform::RigidBody* body = _rigidbody.Get();
  return body ? body->position() : transform()->position();
}

void SimpleRunnerController::MoveTo(const platform::Vec3& position) {
  if (updateMethod != UpdateMethods::Physic) {
    transform()->position(position);
    return;
  }
  // A body takes one move per step: drags wait for the step, which moves the body
  // once to where the drags and the forward motion together lead.
  _pendingMove = position;
}

void SimpleRunnerController::Update() {
  if (updateMethod == UpdateMethods::Transform && GameRunning()) Tick();
}

void SimpleRunnerController::FixedUpdate() {
  if (updateMethod != UpdateMethods::Physic) return;
  // Ticks before the body is moved, so the forward step joins the waiting drags in a single
  // MovePosition.
  if (GameRunning()) Tick();
  platform::RigidBody* body = _rigidbody.Get();
  if (_pendingMove && body) body->MovePosition(*_pendingMove);
  // Cleared after each step, so that the next one starts from where the body really ended up, for
  // instance after a collision, and not from an old target.
  _pendingMove.reset();
}

void SimpleRunnerController::Tick() {
  ForwardStep();
  TiltStep();
}

void SimpleRunnerController::ForwardStep() {
  // Pausing stops the forward run only; drags still shift the object, and the tilt keeps being
  // applied and fading.
  if (_paused) return;
  MoveTo(CurrentPosition() + Forward() * movementSpeed * deltaTime());
}

void SimpleRunnerController::TiltStep() {
  if (!IsTransformRotation()) return;
  // Built from the initial rotation each time, so tilts never pile up; the angle is absolute, and
  // any other rotation given to the object is overwritten. Multiplying on the right turns it about
  // its own initial up axis.
  const platform::Quat tilted =
      _initialRotation * platform::AngleAxis(currentRotationAngle, kWorldUp);
  platform::RigidBody* body = _rigidbody.Get();
  if (updateMethod == UpdateMethods::Physic && body) {
    body->MoveRotation(tilted);
  } else {
    transform()->rotation(tilted);
  }
  // Fades after being applied, so the full angle shows for one tick. The rate is in degrees per
  // second: at 60 with a 0.02 s step, 10 becomes 8.8. MoveTowards stops at 0 without swinging past
  // it.
  currentRotationAngle =
      platform::MoveTowards(currentRotationAngle, 0.0f, deltaTime() * rotationDeceleration);
}

// Adds `delta` degrees to the same angle the drags feed, so it fades the same way. The sum is held
// within the maximum on both sides: 40 plus 10 with a maximum of 45 gives 45.
void SimpleRunnerController::ChangeRotation(float delta) {
  currentRotationAngle =
      platform::Clamp(currentRotationAngle + delta, -maxRotationAngle, maxRotationAngle);
}

void SimpleRunnerController::OnFingerUpdate(const platform::Finger& finger) {
  if (!GameRunning()) return;
  float dx = finger.ScreenDelta().x;
  if (clampMaxInput && std::abs(dx) > maxInputDistance) {
    // Limits the size and keeps the direction: -80 pixels with a maximum of 50 becomes -50.
    dx = std::copysign(maxInputDistance, dx);
  }
  const platform::Vec3 right = Right();
  const platform::Vec3 current = CurrentPosition();
  // Pixels times sensitivity over 60 gives world units: 30 pixels at sensitivity 1 shift the aim
  // by 0.5.
  platform::Vec3 aim = current + right * (dx * sensitivity * kDragSeconds);
  // Sideways position is the projection on `right`, measured from the world origin, so the range
  // is centred there and not on where the object started.
  float lateral = platform::Dot(aim, right);
  const float centre = platform::Dot(current, right);
  const float half = movementRange * 0.5f;
  if (std::abs(lateral) > half) {
    lateral = std::copysign(half, lateral);
    // Swaps only the sideways part, leaving height and forward progress alone. With a range of 4,
    // an object at 1.5 aiming for 2.3 is held at 2: 1.5 is taken off along `right` and 2 put back.
    aim = current - right * centre + right * lateral;
  }
  MoveTo(aim);
  // The tilt follows the distance really gained, not the drag: in that example 0.5 and not 0.8,
  // and pushing on against the edge adds no tilt.
  currentRotationAngle = platform::Clamp(
      currentRotationAngle + (lateral - centre) * rotationSensitivity * kDragSeconds,
      -maxRotationAngle, maxRotationAngle);
}

}  // namespace HarborTemplate::Controllers

PLATFORM_REGISTER_ENUM(
    HarborTemplate::Controllers::SimpleRunnerController::UpdateMethods,
    "HarborTemplate::Controllers::SimpleRunnerController::UpdateMethods",
    {"Transform", HarborTemplate::Controllers::SimpleRunnerController::UpdateMethods::Transform},
    {"Physic", HarborTemplate::Controllers::SimpleRunnerController::UpdateMethods::Physic});

PLATFORM_REGISTER_ENUM(
    HarborTemplate::Controllers::SimpleRunnerController::RotationMethods,
    "HarborTemplate::Controllers::SimpleRunnerController::RotationMethods",
    {"Disabled", HarborTemplate::Controllers::SimpleRunnerController::RotationMethods::Disabled},
    {"Rotate", HarborTemplate::Controllers::SimpleRunnerController::RotationMethods::Rotate});
