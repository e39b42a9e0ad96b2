// The camera manager's priorities by status and its on-screen test, the ratio
// aligner's offsets, and the billboard.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "framework/camera/Billboard.h"
#include "framework/camera/CameraManager.h"
#include "framework/camera/CameraRatioAligner.h"
#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Screen.h"
#include "platform/input/TouchInput.h"
#include "platform/prefs/Prefs.h"

namespace {

using Managers::CameraManager;
using Status = Managers::CameraManager::CameraStatus;
using platform::LogLevel;
using platform::SceneObject;
using platform::Vec3;

// Sets up a running engine with an action hub and a core manager whose game starts only when a
// test calls StartGame(). No main camera is made here; tests that need one call MakeMainCamera().
class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    platform::Prefs::Use(nullptr);
    Make<platform::TouchInput>("Touch");
    SceneObject* coreHolder = SceneObject::Create("Core");
    // Kept inactive until autoStart is cleared, or the manager could wake with it still on.
    coreHolder->SetActive(false);
    core = coreHolder->AddComponent<Managers::CoreManager>();
    core->autoStart = false;
    coreHolder->SetActive(true);
  }
  // Each call makes a new scene object for the one component. The tests only borrow the pointer
  // and never delete it.
  template <class T>
  T* Make(const char* name = "Holder") {
    return SceneObject::Create(name)->AddComponent<T>();
  }
  platform::Camera* MakeMainCamera() {
    auto* camera = Make<platform::Camera>("Main Camera");
    camera->sceneObject()->tag("MainCamera");
    return camera;
  }
  void Frames(int count) { engine->RunFrames(count, 1.0f / 60.0f); }

  platform::CaptureLog log;
  // Must stay above `hub`: members are initialised in the order they are declared, and the hub's
  // initialiser already creates a scene object.
  std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>();
  Managers::ActionManager* hub = Make<Managers::ActionManager>("Hub");
  Managers::CoreManager* core = nullptr;
};

// InGameCamera is listed twice, to show that a status can drive more than one camera. The tests
// rely on the order: index 0 is the start camera, 1 and 2 are in-game, 3 is win and 4 is lost.
class CameraManagerTest : public CameraTest {
 protected:
  CameraManagerTest() {
    manager = Make<CameraManager>("Cameras");
    for (Status status : {Status::StartCamera, Status::InGameCamera, Status::InGameCamera,
                          Status::WinCamera, Status::LostCamera}) {
      manager->virtualCameras.push_back({status, Make<platform::VirtualCamera>("Virtual")});
    }
  }
  // Reads the priorities in list order, so a whole status change can be checked as one vector.
  std::vector<int> Priorities() const {
    std::vector<int> priorities;
    for (const auto& entry : manager->virtualCameras)
      priorities.push_back(entry.camera->priority());
    return priorities;
  }
  CameraManager* manager = nullptr;
};

TEST_F(CameraManagerTest, PrioritiesFollowTheGamePhases) {
  platform::Camera* main = MakeMainCamera();
  auto* brain = main->sceneObject()->AddComponent<platform::CameraBrain>();
  Frames(1);
  EXPECT_EQ(manager->MainCamera(), main);
  EXPECT_EQ(manager->brain.Get(), brain);
  EXPECT_EQ(manager->CurrentStatus(), Status::StartCamera);
  // Cameras of the current status get priority 10 and the others 1.
  EXPECT_EQ(Priorities(), (std::vector<int>{10, 1, 1, 1, 1}));

  core->StartGame();
  EXPECT_EQ(Priorities(), (std::vector<int>{1, 10, 10, 1, 1}));
  core->WinGame();
  EXPECT_EQ(Priorities(), (std::vector<int>{1, 1, 1, 10, 1}));
  // A new level brings back the start camera after a win, and the game can then be started again
  // to reach the lost phase.
  hub->OnNewLevelLoaded.Raise();
  EXPECT_EQ(Priorities(), (std::vector<int>{10, 1, 1, 1, 1}));
  core->StartGame();
  core->LostGame();
  EXPECT_EQ(Priorities(), (std::vector<int>{1, 1, 1, 1, 10}));
  EXPECT_EQ(manager->CurrentStatus(), Status::LostCamera);

  // No entry has the status None, so every camera drops to 1 and none stands out.
  manager->SetCameraStatus(Status::None);
  EXPECT_EQ(Priorities(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(manager->CurrentStatus(), Status::None);
}

TEST_F(CameraManagerTest, TargetsAreSetOnlyOnTheCamerasOfTheStatus) {
  platform::Transform* target = SceneObject::Create("Target")->transform();
  manager->SetFollowTarget(Status::InGameCamera, target);
  manager->SetLookAtTarget(Status::WinCamera, target);
  const auto& cameras = manager->virtualCameras;
  EXPECT_EQ(cameras[0].camera->follow(), nullptr);
  EXPECT_EQ(cameras[1].camera->follow(), target);
  EXPECT_EQ(cameras[2].camera->follow(), target);
  EXPECT_EQ(cameras[3].camera->lookAt(), target);
  EXPECT_EQ(cameras[3].camera->follow(), nullptr);
  // Setting targets for other statuses must not switch to them.
  EXPECT_EQ(manager->CurrentStatus(), Status::StartCamera);
}

TEST_F(CameraManagerTest, WithoutAMainCameraStatusesStillApply) {
  Frames(1);
  EXPECT_EQ(manager->MainCamera(), nullptr);
  EXPECT_FALSE(manager->brain);
  core->StartGame();
  EXPECT_EQ(Priorities(), (std::vector<int>{1, 10, 10, 1, 1}));
  // With no main camera there is no view to test against, so the answer is false.
  EXPECT_FALSE(CameraManager::IsPositionInCameraField(Vec3(0.0f)));
}

TEST_F(CameraTest, OnScreenTestIsStrictAtTheEdgesAndIgnoresDepth) {
  // An orthographic view 8 units across a 1024 px square screen: exact pixels.
  platform::Screen::SetResolution(1024, 1024);
  platform::Camera* camera = MakeMainCamera();
  camera->orthographic(true);
  // The orthographic size is half the view's height, so the view runs from -4 to 4, and the square
  // screen gives the same width. Points at exactly 4 or -4 land on the edge and count as outside.
  camera->orthographicSize(4);
  struct Case {
    Vec3 point;
    bool inside;
  };
  const Case cases[] =
      {
          {{0, 0, 10}, true},   {{-4, 0, 10}, false}, {{4, 0, 10}, false},
          {{0, -4, 10}, false}, {{0, 4, 10}, false},  {{-3.99f, 3.99f, 10}, true},
          {{0, 0, -10}, true},  // behind the camera, inside the rectangle
      };
  for (const Case& c : cases) {
    EXPECT_EQ(CameraManager::IsPositionInCameraField(c.point), c.inside)
        << c.point.x << ", " << c.point.y << ", " << c.point.z;
  }
}

// A point in the camera's own plane has depth 0, where the perspective division gives no usable
// screen position. Both the eye and a point 0.01 beside it must be refused, while a point 5 units
// ahead shows that the camera does see.
TEST_F(CameraTest, PointsInAPerspectiveCamerasOwnPlaneAreOffScreen) {
  platform::Screen::SetResolution(1024, 1024);
  platform::Camera* camera = MakeMainCamera();
  camera->transform()->position(Vec3(1, 2, 3));
  const Vec3 forward = camera->transform()->forward();
  const Vec3 right = camera->transform()->right();
  EXPECT_FALSE(CameraManager::IsPositionInCameraField(Vec3(1, 2, 3)));
  EXPECT_FALSE(CameraManager::IsPositionInCameraField(Vec3(1, 2, 3) + right * 0.01f));
  EXPECT_TRUE(CameraManager::IsPositionInCameraField(Vec3(1, 2, 3) + forward * 5.0f));
}

// Dividing by a negative depth mirrors a point behind the camera into the picture, so the screen
// rectangle alone would accept it. Random poses also bring in rounding errors, which a camera
// lined up with the axes would hide.
TEST_F(CameraTest, NothingAtOrBehindAPerspectiveNearPlaneIsOnScreenInAnyPose) {
  platform::Screen::SetResolution(1024, 1024);
  platform::Camera* camera = MakeMainCamera();
  // The fixed seed repeats the same poses on each run, so a failure can be reproduced.
  std::mt19937 random(19);
  std::uniform_real_distribution<float> place(-50, 50);
  std::uniform_real_distribution<float> angle(-180, 180);
  std::uniform_real_distribution<float> across(-0.5f, 0.5f);
  // Reaches from 6 units behind the eye to just short of the near plane at 0.3, so points in front
  // of the camera but too close are covered as well.
  std::uniform_real_distribution<float> depth(-6.0f, 0.299f);
  int wronglyInside = 0;
  for (int pose = 0; pose < 20000; ++pose) {
    platform::Transform* view = camera->transform();
    view->position(Vec3(place(random), place(random), place(random)));
    view->rotation(platform::Euler(angle(random), angle(random), angle(random)));
    const Vec3 eye = view->position();
    // Up to the near plane (0.3), a little to the side: its mirror image lies in the frame.
    const Vec3 nearOrBehind =
        eye + view->forward() * depth(random) + view->right() * across(random) * 0.01f;
    for (const Vec3& point : {eye, nearOrBehind}) {
      // Counted rather than checked one by one, so that a fault gives one failure and not up to
      // 40000 messages.
      if (CameraManager::IsPositionInCameraField(point)) ++wronglyInside;
    }
    // Keeps the test honest: a check that refused every point would pass the count but fail here.
    EXPECT_TRUE(CameraManager::IsPositionInCameraField(eye + view->forward() * 5.0f)) << pose;
  }
  EXPECT_EQ(wronglyInside, 0);
}

// Puts the virtual camera, both offset components and the aligner on one object, all aimed at one
// target. The offsets begin at 7, a value none of the ratio cases gives, so a test can tell an
// untouched offset from one set to 0.
class RatioAlignerTest : public CameraTest {
 protected:
  RatioAlignerTest() {
    target = SceneObject::Create("Target")->transform();
    target->position(Vec3(2, 0, 0));
    SceneObject* holder = SceneObject::Create("Virtual");
    camera = holder->AddComponent<platform::VirtualCamera>();
    body = holder->AddComponent<platform::CameraFollowOffset>();
    aim = holder->AddComponent<platform::CameraAim>();
    body->followOffset.x = 7;
    aim->trackedObjectOffset.x = 7;
    camera->follow(target);
    camera->lookAt(target);
    aligner = holder->AddComponent<Helpers::CameraRatioAligner>();
  }
  platform::Transform* target = nullptr;
  platform::VirtualCamera* camera = nullptr;
  platform::CameraFollowOffset* body = nullptr;
  platform::CameraAim* aim = nullptr;
  Helpers::CameraRatioAligner* aligner = nullptr;
};

// The offset is the sideways movement since the start of the game times (ratio - 1). The target
// moves from 2 to 6, so ratio 0 gives 4 × -1 = -4, ratio 0.5 gives -2, ratio 1 gives 0 and ratio 2
// gives 4.
TEST_F(RatioAlignerTest, OffsetsFollowTheSidewaysMovementByTheRatio) {
  struct Case {
    float ratio;
    float offset;
  };
  Frames(1);
  for (const Case& c : {Case{1, 0}, Case{0, -4}, Case{0.5f, -2}, Case{2, 4}}) {
    // The target goes back before StartGame(), because movement is measured from where it stands
    // when the game starts.
    target->position(Vec3(2, 0, 0));
    core->StartGame();
    aligner->ratio = c.ratio;
    target->position(Vec3(6, 0, 0));
    Frames(1);
    EXPECT_FLOAT_EQ(body->followOffset.x, c.offset) << "ratio " << c.ratio;
    EXPECT_FLOAT_EQ(aim->trackedObjectOffset.x, c.offset) << "ratio " << c.ratio;
    // Ends the round, so that the next StartGame() takes a new starting point.
    core->WinGame();
  }
  // Were the aligner still running, ratio 2 would turn the 8 units from the start into an offset
  // of 8; 4 is what the last case left.
  target->position(Vec3(10, 0, 0));
  Frames(1);  // the game is over: the last offsets stay
  EXPECT_FLOAT_EQ(body->followOffset.x, 4.0f);
}

TEST_F(RatioAlignerTest, IdleBeforeTheGameStarts) {
  Frames(1);
  target->position(Vec3(6, 0, 0));
  Frames(1);
  EXPECT_FLOAT_EQ(body->followOffset.x, 7.0f);
}

// The aligner needs one target for both follow and look-at. When they differ it logs an error and
// removes only itself: the virtual camera on the same object stays, and the offset keeps its 7.
TEST_F(RatioAlignerTest, DifferentTargetsRemoveTheAligner) {
  camera->lookAt(SceneObject::Create("Other")->transform());
  Frames(1);
  core->StartGame();
  Frames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Camera follow and look at target must be equal"));
  EXPECT_EQ(camera->GetComponent<Helpers::CameraRatioAligner>(), nullptr);
  EXPECT_NE(camera->GetComponent<platform::VirtualCamera>(), nullptr);
  EXPECT_FLOAT_EQ(body->followOffset.x, 7.0f);
}

TEST_F(CameraTest, BillboardFacesTheMainCamera) {
  platform::Camera* camera = MakeMainCamera();
  camera->transform()->position(Vec3(0, 0, -10));
  auto* billboard = Make<Core::UI::Billboard>("Sign");
  billboard->transform()->position(Vec3(0, 0, 0));
  Frames(1);
  const Vec3 forward = billboard->transform()->forward();
  // The sign stands at the origin and the camera at z -10, so a forward of -1 on z points at the
  // camera.
  EXPECT_NEAR(forward.z, -1.0f, 1e-5f);
  EXPECT_EQ(billboard->main.Get(), camera);

  // Moving the camera to the side shows that the sign turns again in later frames, not just once.
  camera->transform()->position(Vec3(10, 0, 0));
  Frames(1);
  EXPECT_NEAR(billboard->transform()->forward().x, 1.0f, 1e-5f);
}

}  // namespace
