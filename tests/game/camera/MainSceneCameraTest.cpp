// The shipped main scene's cameras: the start view before play, the in-game view that
// follows a rope particle through the pivot while the avatar walks, and the end views.
#include <gtest/gtest.h>

#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "game/camera/CameraPivot.h"
#include "game/camera/RopeCameraManager.h"
#include "game/camera/RopeParticleCam.h"
#include "game/gameplay/UpgradeManager.h"
#include "platform/core/Find.h"
#include "platform/render/Camera.h"
#include "platform/rope/Rope.h"
#include "platform/vcam/CameraBrain.h"
#include "tests/game/e2e/MainSceneFixture.h"

namespace {

using Status = Utility::RopeCameraManager::CameraStatus;
using platform::Vec2;
using platform::Vec3;

class MainSceneCameraTest : public game_e2e::MainSceneTest {
 protected:
  static platform::CameraBrain* Brain() {
    return platform::Camera::main()->GetComponent<platform::CameraBrain>();
  }
  static const std::string& ShownCamera() {
    return Brain()->ActiveVirtualCamera()->sceneObject()->name();
  }
};

TEST_F(MainSceneCameraTest, PlayIsFilmedFromBehindTheRopeAndTheViewFollowsTheWalk) {
  Boot();
  auto* manager = Utility::RopeCameraManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->CurrentStatus(), Status::InGameCamera_P0);
  EXPECT_EQ(manager->brain.Get(), Brain());
  Seconds(0.1f);
  EXPECT_EQ(ShownCamera(), "In Game Camera");
  Seconds(1.5f);  // the blend from the start view is over
  EXPECT_FALSE(Brain()->IsBlending());

  auto* particleCam = platform::FindObjectOfType<Utility::RopeParticleCam>();
  const Vec3 cameraBefore = platform::Camera::main()->transform()->position();
  const Vec3 avatarBefore = AvatarPosition();
  Walk(Vec2(0.3f, 1), 2.0f);
  Seconds(3.0f);  // the pivot settles
  // The tracker sits on the rope's second particle, next to the hand.
  EXPECT_EQ(particleCam->particleTracker->position(),
            particleCam->rope->GetParticlePosition(particleCam->rope->particleCount() - 16));
  const Vec3 walked = AvatarPosition() - avatarBefore;
  const Vec3 moved = platform::Camera::main()->transform()->position() - cameraBefore;
  ASSERT_GT(walked.z, 3.0f);
  EXPECT_NEAR(moved.x, walked.x, 0.5f);
  EXPECT_NEAR(moved.z, walked.z, 0.5f);
  EXPECT_NEAR(moved.y, 0.0f, 1e-3f) << "the pivot keeps its height";
}

// As the chain grows the in-game view pulls back, so the rope's tail stays on screen
// below the HUD at the longest chain.
TEST_F(MainSceneCameraTest, TheViewPullsBackAsTheChainGrowsAndKeepsTheTailInView) {
  Boot();
  Seconds(2.0f);
  const platform::Camera* camera = platform::Camera::main();
  auto* particleCam = platform::FindObjectOfType<Utility::RopeParticleCam>();
  platform::Rope* rope = particleCam->rope.Get();
  const float nearDistance = platform::Distance(camera->transform()->position(), AvatarPosition());
  Game::UpgradeManager::Instance()->SetChainLength(3);  // the ceiling
  Seconds(4.0f);  // the rope has grown and the view eased back
  const float farDistance = platform::Distance(camera->transform()->position(), AvatarPosition());
  EXPECT_GT(farDistance, nearDistance * 1.5f);
  for (const Vec3& end : {rope->GetParticlePosition(0),
                          rope->GetParticlePosition(rope->particleCount() - 1), AvatarPosition()}) {
    SCOPED_TRACE(testing::PrintToString(end));
    const Vec3 seen = camera->WorldToViewportPoint(end);
    EXPECT_GT(seen.x, 0.05f);
    EXPECT_LT(seen.x, 0.95f);
    EXPECT_GT(seen.y, 0.05f);
    EXPECT_LT(seen.y, 0.85f) << "under the HUD";
  }
}

TEST_F(MainSceneCameraTest, EndsOfPlayHaveTheirOwnViews) {
  Boot();
  Managers::CoreManager::Instance()->WinGame();
  Seconds(0.1f);
  EXPECT_EQ(ShownCamera(), "Win Camera");
  Managers::ActionManager::Instance()->OnGameLost.Raise();
  Seconds(0.1f);
  EXPECT_EQ(ShownCamera(), "Lost Camera");
  // A new level shows the start view until play starts again (a frame later).
  Managers::ActionManager::Instance()->OnNewLevelLoaded.Raise();
  EXPECT_EQ(Utility::RopeCameraManager::Instance()->CurrentStatus(), Status::StartCamera);
  Seconds(0.1f);
  EXPECT_EQ(ShownCamera(), "In Game Camera");
}

}  // namespace
