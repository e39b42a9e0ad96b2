#pragma once
#include "game/gameplay/Player.h"
#include "platform/core/Component.h"
#include "platform/physics/RigidBody.h"
#include "platform/reflect/Reflect.h"

namespace Game {

/// Turns the rope's source body about the vertical axis every physics step so that it
/// faces the avatar. Standing right above it keeps the current rotation.
class SourceRotator final : public platform::Component {
  PLATFORM_OBJECT(SourceRotator)
 public:
  platform::Ref<Player> player;

  void OnCreate() override;
  void FixedUpdate() override;

 private:
  platform::Ref<platform::RigidBody> _rigidbody;
};

}  // namespace Game
