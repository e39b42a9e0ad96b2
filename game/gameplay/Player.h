#pragma once
#include "framework/samples/JoystickData.h"
#include "game/gameplay/UpgradeManager.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Animator.h"

namespace Game {

/// The avatar: walks on the ground plane along the joystick's direction at the upgraded
/// speed, kept inside the walkable box (the current field's FieldBounds, else `bounds`), faces its
/// direction of travel at once, and drives the animator's "Forward", "Turn" and "SpeedMultiplier".
/// Its height is the physics engine's business.
class Player final : public platform::Component {
  PLATFORM_OBJECT(Player)
 public:
  static int ForwardParam();
  static int SpeedMultiplierParam();
  static int TurnParam();

  platform::Ref<platform::Animator> avatarAnimator;
  /// Copied each frame into "SpeedMultiplier".
  float speedMultiplier = 1;
  /// The walkable area when no field carries its own FieldBounds: its world box limits
  /// x and z (read afresh every physics step).
  platform::Ref<platform::BoxCollider> bounds;

  /// The box the avatar keeps inside: the current field's FieldBounds box, else
  /// `bounds`; nullptr when neither exists.
  const platform::BoxCollider* WalkableBox() const;

  /// Takes the reading's direction as the move direction (the joystick calls it on
  /// every finger update).
  void Move(const Samples::JoystickUI::JoystickData& data);
  /// Stops the avatar (the joystick calls it when the finger is lifted).
  void Stop();
  /// World units a second the avatar walks at: the upgraded speed (0 before the upgrade
  /// manager is found). Setting it sets the upgrade manager's, clamped to its limits,
  /// until the next speed purchase (a tool's live tuning).
  float Speed() const;
  void Speed(float value);
  /// The current move direction: x is world x, y is world z.
  platform::Vec2 Input() const { return _input; }

  void OnCreate() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  platform::Ref<platform::RigidBody> _rigidbody;
  platform::Vec2 _input{0.0f};
  platform::Ref<UpgradeManager> _upgradeManager;
};

}  // namespace Game
