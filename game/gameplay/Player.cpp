/*
 * Splits the avatar's walk between two clocks: Move and Stop only store a direction, FixedUpdate
 * turns it into rigid-body moves, and Update drives the animator from the same direction. Both
 * updates take the walking speed from the upgrade manager that Start requests. Without that
 * manager the avatar does not walk and its Forward parameter stays as it was.
 */
#include "game/gameplay/Player.h"

#include "game/gameplay/FieldBounds.h"
#include "game/gameplay/RopeTenser.h"
#include "platform/core/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Scalar.h"
#include "platform/math/Vector.h"

PLATFORM_REGISTER_TYPE(Game::Player, "Game::Player") {
  using Game::Player;
  using platform::reflect::kPrivate;
  type.Base<platform::Component>()
      .Field("avatarAnimator", &Player::avatarAnimator)
      .Field("speedMultiplier", &Player::speedMultiplier)
      .Range(0, 1000)
      .Field("bounds", &Player::bounds)
      .Field("_rigidbody", &Player::_rigidbody, kPrivate)
      .Field("_input", &Player::_input, kPrivate)
      .Field("_upgradeManager", &Player::_upgradeManager, kPrivate)
      .Property("Speed", &Player::Speed, &Player::Speed)
      .Operation("Stop", &Player::Stop);
}

namespace Game {

float Player::Speed() const {
  const UpgradeManager* upgrades = _upgradeManager.Get();
  return upgrades ? upgrades->Speed() : 0.0f;
}

void Player::Speed(float value) {
  if (UpgradeManager* upgrades = _upgradeManager.Get()) upgrades->SetSpeed(value);
}

int Player::ForwardParam() {
  static const int id = platform::Animator::StringToHash("Forward");
  return id;
}

int Player::SpeedMultiplierParam() {
  static const int id = platform::Animator::StringToHash("SpeedMultiplier");
  return id;
}

int Player::TurnParam() {
  static const int id = platform::Animator::StringToHash("Turn");
  return id;
}

void Player::Move(const Samples::JoystickUI::JoystickData& data) {
  _input = data.Direction;
}

void Player::Stop() {
  _input = platform::Vec2(0.0f);
}

void Player::OnCreate() {
  _rigidbody = GetComponent<platform::RigidBody>();
}

void Player::Start() {
  _upgradeManager = UpgradeManager::Request();
}

void Player::Update() {
  platform::Animator* animator = avatarAnimator.Get();
  if (!animator) return;
  const RopeTenser* tenser = RopeTenser::Instance();
  animator->speed(tenser && tenser->IsTensed() ? 0.5f : 1.0f);
  if (platform::RigidBody* body = _rigidbody.Get()) {
    // Normalising first discards the spin rate, so Turn tells that the body is turning, not how
    // fast.
    animator->SetFloat(TurnParam(),
                       platform::Magnitude(platform::Normalize(body->angularVelocity())));
  }
  const UpgradeManager* upgrades = _upgradeManager.Get();
  if (!upgrades) return;
  const float target = platform::Magnitude(platform::Normalize(_input)) > 0.1f ? 1.0f : 0.0f;
  const float current = animator->GetFloat(ForwardParam());
  // Forward eases toward its target by this much a frame: at speed 5 and 0.02 seconds a frame the
  // step is 0.1, about ten frames from 0 to 1. Within one step it lands on the target, so it
  // cannot swing around it.
  const float step = platform::Time::deltaTime() * upgrades->Speed();
  const float next =
      std::abs(target - current) <= step ? target : current + (target > current ? step : -step);
  animator->SetFloat(ForwardParam(), next);
  animator->SetFloat(SpeedMultiplierParam(), speedMultiplier);
}

const platform::BoxCollider* Player::WalkableBox() const {
  if (const platform::BoxCollider* field = FieldBounds::CurrentBox()) return field;
  return bounds.Get();
}

void Player::FixedUpdate() {
  const UpgradeManager* upgrades = _upgradeManager.Get();
  platform::RigidBody* body = _rigidbody.Get();
  // Leaving early on zero input also means that a stopped avatar keeps its last facing, as there
  // is no direction to look along.
  if (platform::VecEquals(_input, platform::Vec2(0.0f)) || !upgrades || !body) return;
  const float step = upgrades->Speed() * platform::Time::fixedDeltaTime();
  const platform::Vec3 position = body->position();
  // The input is not normalised here, so a half-length direction walks at half speed, although the
  // animator's target is the same 1 for both.
  platform::Vec3 next(position.x + _input.x * step, position.y, position.z + _input.y * step);
  if (const platform::BoxCollider* box = WalkableBox()) {
    const platform::Bounds area = box->bounds();
    // Each axis is clamped by itself, so pushing diagonally into an edge slides along it. The
    // limit applies to the body's position, not its outline.
    next.x = platform::Clamp(next.x, area.min().x, area.max().x);
    next.z = platform::Clamp(next.z, area.min().z, area.max().z);
  }
  body->MovePosition(next);
  // Facing follows the input, not the clamped move, so the avatar still turns toward an edge that
  // stops it.
  body->MoveRotation(
      platform::LookRotation(platform::Normalize(platform::Vec3(_input.x, 0, _input.y))));
}

}  // namespace Game
