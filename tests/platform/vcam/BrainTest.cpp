/*
 * Checks how a camera brain picks among virtual cameras, places the real camera and blends between
 * views. The fixture puts the brain beside the main camera, and MakeCamera adds virtual cameras
 * that follow and look at one shared target. Choice and position are read after a frame has run,
 * since the brain is expected to act on changes during the frame.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/vcam/CameraBrain.h"
#include "platform/vcam/VirtualCamera.h"

namespace {

using namespace platform;

class BrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject* main = SceneObject::Create("main");
    main->tag("MainCamera");
    main->AddComponent<Camera>();
    brain = main->AddComponent<CameraBrain>();
    // Cuts switch views within one frame; the blend test sets its own style.
    brain->blendStyle = BlendStyle::Cut;
    target = SceneObject::Create("target")->transform();
  }
  VirtualCamera* MakeCamera(const char* name, int priority, Vec3 offset) {
    SceneObject* object = SceneObject::Create(name);
    auto* camera = object->AddComponent<VirtualCamera>();
    object->AddComponent<CameraFollowOffset>()->followOffset = offset;
    object->AddComponent<CameraAim>();
    camera->priority(priority);
    camera->follow(target);
    camera->lookAt(target);
    return camera;
  }
  Engine engine;
  CameraBrain* brain = nullptr;
  Transform* target = nullptr;
};

TEST_F(BrainTest, HighestPriorityWinsAndEqualPrioritiesGoToTheNewest) {
  VirtualCamera* start = MakeCamera("start", 10, Vec3(0, 5, -10));
  VirtualCamera* play = MakeCamera("play", 1, Vec3(0, 10, -5));
  engine.RunFrame(0.1f);
  EXPECT_EQ(brain->ActiveVirtualCamera(), start);
  play->priority(11);
  engine.RunFrame(0.1f);
  EXPECT_EQ(brain->ActiveVirtualCamera(), play);
  start->priority(11);  // equal: the one made live last, "play", stays
  engine.RunFrame(0.1f);
  EXPECT_EQ(brain->ActiveVirtualCamera(), play);
  // Switching off and on again counts as being made live, which renews its place among equal
  // priorities.
  start->enabled(false);
  start->enabled(true);  // made live again: now the newest
  engine.RunFrame(0.1f);
  EXPECT_EQ(brain->ActiveVirtualCamera(), start);
  start->enabled(false);
  engine.RunFrame(0.1f);
  EXPECT_EQ(brain->ActiveVirtualCamera(), play);
}

TEST_F(BrainTest, CameraFollowsWithOffsetAndLooksAtTheTrackedPoint) {
  MakeCamera("cam", 10, Vec3(0, 5, -10));
  target->position(Vec3(3, 0, 4));
  engine.RunFrame(0.1f);
  const Transform* shown = brain->transform();
  // Target plus offset: (3, 0, 4) + (0, 5, -10).
  EXPECT_EQ(shown->position(), Vec3(3, 5, -6));
  // The view direction runs from the camera to the target, (0, -5, 10). A dot product of 1 between
  // unit vectors means they point the same way.
  EXPECT_NEAR(Dot(shown->forward(), Normalize(Vec3(0, -5, 10))), 1.0f, 1e-5f);
  // Raises the point looked at by 5, to the camera's own height, so the view becomes level along
  // z.
  brain->ActiveVirtualCamera()->aim()->trackedObjectOffset = Vec3(0, 5, 0);
  engine.RunFrame(0.1f);
  EXPECT_NEAR(Dot(shown->forward(), Vec3(0, 0, 1)), 1.0f, 1e-5f);
}

TEST_F(BrainTest, BlendMovesFromTheOldViewToTheNewOverTheBlendTime) {
  brain->blendStyle = BlendStyle::Ease;
  brain->blendEase = tween::Ease::Linear;
  brain->blendTime = 1;
  MakeCamera("a", 10, Vec3(0, 0, -10));
  engine.RunFrame(0.1f);
  // Outranks "a" and stands 10 further along x, so x shows the progress of the blend directly.
  MakeCamera("b", 20, Vec3(10, 0, -10));
  engine.RunFrame(0.1f);  // the switch: still showing the old view
  EXPECT_TRUE(brain->IsBlending());
  // The switch frame counts as time zero; five more give 0.5 of the 1 s blend, hence x 5, and ten
  // complete it.
  engine.RunFrames(5, 0.1f);
  EXPECT_NEAR(brain->transform()->position().x, 5.0f, 1e-4f);
  engine.RunFrames(5, 0.1f);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(brain->transform()->position(), Vec3(10, 0, -10));
}

}  // namespace
