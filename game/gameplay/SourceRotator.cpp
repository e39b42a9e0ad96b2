/*
 * Steers the source body toward the avatar by flattening the offset between them and handing the
 * resulting heading to the physics body.
 */
#include "game/gameplay/SourceRotator.h"

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

PLATFORM_REGISTER_TYPE(Game::SourceRotator, "Game::SourceRotator") {
  using Game::SourceRotator;
  type.Base<platform::Component>()
      .Field("player", &SourceRotator::player)
      .Field("_rigidbody", &SourceRotator::_rigidbody, platform::reflect::kPrivate);
}

namespace Game {

void SourceRotator::OnCreate() {
  _rigidbody = GetComponent<platform::RigidBody>();
}

void SourceRotator::FixedUpdate() {
  platform::RigidBody* body = _rigidbody.Get();
  const Player* target = player.Get();
  if (!body || !target) return;
  platform::Vec3 toPlayer = target->transform()->position() - transform()->position();
  // Dropping the height keeps the body from tilting: an offset of (3, 5, 4) becomes (3, 0, 4) and
  // then the direction (0.6, 0, 0.8).
  toPlayer.y = 0;
  const platform::Vec3 direction = platform::Normalize(toPlayer);
  // A zero direction gives LookRotation no heading to work with.
  if (platform::VecEquals(direction, platform::Vec3(0.0f))) return;
  body->MoveRotation(platform::LookRotation(direction));
}

}  // namespace Game
