// The avatar: exact speed whatever the deflection, sliding along the bounds, facing the
// travel direction, the animator's parameters, and the rope source turning to face it.
#include <gtest/gtest.h>

#include "game/gameplay/Player.h"
#include "game/gameplay/RopeTenser.h"
#include "game/gameplay/SourceRotator.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "tests/game/support/GameFixture.h"

namespace game_test {
namespace {

using platform::Vec2;
using platform::Vec3;

// Seconds per simulated frame. The expected distances below are speed times frame count times this
// step, so changing it moves the expected positions too.
constexpr float kStep = 0.02f;

class PlayerTest : public GameTest {
 protected:
  // The avatar is built inactive so that bounds and animator are already assigned when activation
  // starts the player. A bounds size of 10 around the origin limits the body to 5 on either side
  // in x and z.
  PlayerTest() {
    upgrades->SetSpeed(5);
    bounds = Make<platform::BoxCollider>("Bounds");
    bounds->isTrigger(true);
    bounds->size(Vec3(10, 2, 10));
    platform::SceneObject* avatar = platform::SceneObject::Create("Avatar");
    avatar->SetActive(false);
    body = avatar->AddComponent<platform::RigidBody>();
    body->isKinematic(true);
    animator = avatar->AddComponent<platform::Animator>();
    player = avatar->AddComponent<Game::Player>();
    player->bounds = bounds;
    player->avatarAnimator = animator;
    avatar->SetActive(true);
    Frames(1, kStep);
  }
  void Steer(Vec2 direction) {
    Samples::JoystickUI::JoystickData reading;
    reading.Direction = direction;
    player->Move(reading);
  }

  platform::BoxCollider* bounds = nullptr;
  platform::RigidBody* body = nullptr;
  platform::Animator* animator = nullptr;
  Game::Player* player = nullptr;
};

TEST_F(PlayerTest, WalksAtExactlyTheUpgradedSpeedAndFacesItsWay) {
  Steer(Vec2(0, 1));
  Frames(25, kStep);
  // 5 units per second for 25 steps of 0.02 s gives 2.5, well inside the limit of 5, so clamping
  // plays no part here.
  EXPECT_NEAR(body->position().z, 5 * 25 * kStep, 1e-4f);
  EXPECT_NEAR(body->position().x, 0, 1e-6f);
  EXPECT_NEAR(platform::Dot(body->transform()->forward(), Vec3(0, 0, 1)), 1, 1e-4f);
  EXPECT_FLOAT_EQ(animator->GetFloat("Forward"), 1);
  EXPECT_FLOAT_EQ(animator->GetFloat("SpeedMultiplier"), 1);

  player->Stop();
  // Sampled straight after Stop with no frame between, so the exact comparison below would catch
  // even one step of leftover motion.
  const Vec3 stopped = body->position();
  Frames(10, kStep);
  EXPECT_EQ(body->position(), stopped);
  EXPECT_NEAR(platform::Dot(body->transform()->forward(), Vec3(0, 0, 1)), 1, 1e-4f)
      << "keeps its last heading while idle";
  EXPECT_FLOAT_EQ(animator->GetFloat("Forward"), 0) << "eases back at Speed per second";
}

TEST_F(PlayerTest, SlidesAlongTheBoundsAndNeverLeavesThem) {
  Steer(platform::Normalize(Vec2(1, 1)));
  // 150 steps are 3 s, or 15 units along the diagonal and about 10.6 per axis. Both axes therefore
  // run past 5 and end in the corner.
  Frames(150, kStep);
  const Vec3 at = body->position();
  EXPECT_FLOAT_EQ(at.x, 5);
  EXPECT_FLOAT_EQ(at.z, 5);
  Steer(Vec2(1, 0));
  Frames(5, kStep);
  EXPECT_FLOAT_EQ(body->position().x, 5);

  // The stick reading from before is still in force, so a single frame is enough to carry the body
  // past the old limit.
  bounds->size(Vec3(20, 2, 20));
  Frames(1, kStep);
  EXPECT_GT(body->position().x, 5) << "resized bounds apply on the next step";
}

TEST_F(PlayerTest, TensedRopeHalvesThePlayback) {
  auto* tenser = Make<Game::RopeTenser>("Tenser");
  Frames(1, kStep);
  tenser->ApplyTension(2, 1);
  // Update is called directly rather than through a frame, so the tension applied by hand is what
  // the player reads.
  player->Update();
  EXPECT_FLOAT_EQ(animator->speed(), 0.5f) << "even while standing still";
  tenser->ApplyTension(0, 1);
  player->Update();
  EXPECT_FLOAT_EQ(animator->speed(), 1);
}

TEST_F(PlayerTest, SourceTurnsToFaceTheAvatarAndKeepsItsRotationRightBelowIt) {
  platform::SceneObject* source = platform::SceneObject::Create("Source");
  source->transform()->position(Vec3(0, 0, -4));
  source->AddComponent<platform::RigidBody>()->isKinematic(true);
  auto* rotator = source->AddComponent<Game::SourceRotator>();
  rotator->player = player;
  Steer(Vec2(1, 0));
  Frames(20, kStep);
  // After 20 steps the avatar is at x = 2, z = 0. Seen from the source at z = -4, that is the
  // direction (2, 0, 4) before normalizing.
  const Vec3 toAvatar = platform::Normalize(Vec3(body->position().x, 0, 4));
  EXPECT_NEAR(platform::Dot(source->transform()->forward(), toAvatar), 1, 1e-3f);

  player->Stop();
  // With equal x and z the horizontal direction to the avatar has zero length, so there is no
  // heading to turn to and the old rotation must stay.
  source->transform()->position(Vec3(body->position().x, 0, body->position().z));
  const platform::Quat kept = source->transform()->rotation();
  Frames(2, kStep);
  EXPECT_TRUE(platform::QuatEquals(source->transform()->rotation(), kept));
}

}  // namespace
}  // namespace game_test
