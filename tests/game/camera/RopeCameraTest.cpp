// The rope camera manager's slots and events, the rope particle camera's tracked
// particle and activation, the pivot, and the view following a rope dragged by a
// walking avatar.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/core/ActionManager.h"
#include "game/camera/CameraPivot.h"
#include "game/camera/RopeCameraManager.h"
#include "game/camera/RopeParticleCam.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeSolver.h"
#include "platform/vcam/CameraBrain.h"

namespace {

using Core::Enums::UpdateMethod;
using platform::SceneObject;
using platform::Transform;
using platform::Vec3;
using Utility::CameraPivot;
using Utility::RopeCameraManager;
using Utility::RopeParticleCam;
using Status = Utility::RopeCameraManager::CameraStatus;

// Compares each axis on its own, so a failure names the coordinate that is off. The tolerance is a
// limit per axis, not a distance between the points.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class RopeCameraTest : public ::testing::Test {
 protected:
  // Puts the component on a new scene object at every call, so two calls never share a holder even
  // under the same name. The caller gets a plain pointer and does not delete it.
  template <class T>
  T* Make(const char* name = "Holder") {
    return SceneObject::Create(name)->AddComponent<T>();
  }
  // Steps of 0.02 s: 100 frames are two seconds of game time.
  void Frames(int count) { engine->RunFrames(count, 0.02f); }

  /// A rope of `count` particles along +x from `from`, one unit apart, under a solver.
  platform::Rope* MakeRope(const Vec3& from, int count) {
    SceneObject* solver = SceneObject::Create("Solver");
    solver->AddComponent<platform::RopeSolver>();
    SceneObject* object = SceneObject::Create("Rope");
    object->transform()->SetParent(solver->transform(), false);
    auto* rope = object->AddComponent<platform::Rope>();
    // Without gravity the particles stay where BuildLine laid them while frames run, so tests can
    // expect exact positions.
    rope->useGravity = false;
    // A line of `count` particles has count - 1 gaps: 5 particles from x = 10 end at x = 14, and
    // particle i lies at from.x + i.
    rope->BuildLine(from, from + Vec3(static_cast<float>(count - 1), 0, 0), count);
    return rope;
  }
  /// A rope particle camera of `status` tracking particle (count - `index`).
  RopeParticleCam* MakeParticleCam(platform::Rope* rope, int index, Status status) {
    // The camera is not added to the manager's list here. A test that needs the manager to link or
    // choose it fills ropeParticleCameras itself.
    auto* particleCam = Make<RopeParticleCam>("Particle Cam");
    particleCam->rope = rope;
    particleCam->particleIndex = index;
    particleCam->cameraStatus = status;
    particleCam->particleTracker = SceneObject::Create("Tracker")->transform();
    return particleCam;
  }
  // Appends a slot entry. A status may be added more than once, and the order of the calls is the
  // order in which Priorities() answers.
  platform::VirtualCamera* AddCamera(Status status) {
    auto* camera = Make<platform::VirtualCamera>("Virtual");
    manager->virtualCameras.push_back({status, camera});
    return camera;
  }
  // Lists the priorities in slot order. The tests expect 10 for cameras of the current status and
  // 1 for the others.
  std::vector<int> Priorities() const {
    std::vector<int> priorities;
    for (const auto& entry : manager->virtualCameras)
      priorities.push_back(entry.camera->priority());
    return priorities;
  }

  platform::CaptureLog log;
  // Members are built in this order, so the engine exists before Make() creates the hub and the
  // manager, and the log captures from before the engine starts until after it is gone.
  std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>();
  Managers::ActionManager* hub = Make<Managers::ActionManager>("Hub");
  RopeCameraManager* manager = Make<RopeCameraManager>("Rope Cameras");
};

TEST_F(RopeCameraTest, StatusesFollowTheGameAndTheSlotsKeepTheirNumbers) {
  // Pins the numbers at the ends of the slot range: P0 to P9 cover 3 to 12 and None comes right
  // after. A status inserted ahead of them would shift these values.
  EXPECT_EQ(static_cast<int>(Status::InGameCamera_P0), 3);
  EXPECT_EQ(static_cast<int>(Status::InGameCamera_P9), 12);
  EXPECT_EQ(static_cast<int>(Status::None), 13);
  // P1 appears twice on purpose: entries 2 and 3 share a status and must rise and fall together.
  for (Status status : {Status::StartCamera, Status::InGameCamera_P0, Status::InGameCamera_P1,
                        Status::InGameCamera_P1, Status::WinCamera, Status::LostCamera}) {
    AddCamera(status);
  }
  // The manager takes up its start status during this first frame; from here on the priorities
  // change inside the event or the call itself, with no frame in between.
  Frames(1);
  EXPECT_EQ(manager->CurrentStatus(), Status::StartCamera);
  // No main camera exists in this scene, and switching the priorities works without one.
  EXPECT_EQ(manager->MainCamera(), nullptr);
  EXPECT_EQ(Priorities(), (std::vector<int>{10, 1, 1, 1, 1, 1}));
  hub->OnGameStarted.Raise();
  EXPECT_EQ(Priorities(), (std::vector<int>{1, 10, 1, 1, 1, 1}));
  manager->SetCameraStatus(Status::InGameCamera_P1);
  EXPECT_EQ(Priorities(), (std::vector<int>{1, 1, 10, 10, 1, 1}));
  hub->OnGameWin.Raise();
  EXPECT_EQ(Priorities(), (std::vector<int>{1, 1, 1, 1, 10, 1}));
  hub->OnGameLost.Raise();
  EXPECT_EQ(Priorities(), (std::vector<int>{1, 1, 1, 1, 1, 10}));
  hub->OnNewLevelLoaded.Raise();
  EXPECT_EQ(Priorities(), (std::vector<int>{10, 1, 1, 1, 1, 1}));
  // None matches no entry, so all six cameras drop to 1.
  manager->SetCameraStatus(Status::None);
  EXPECT_EQ(Priorities(), (std::vector<int>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(manager->CurrentStatus(), Status::None);
}

TEST_F(RopeCameraTest, AtStartTheCamerasOfEachSlotFollowItsTracker) {
  platform::Rope* rope = MakeRope(Vec3(0.0f), 5);
  RopeParticleCam* first = MakeParticleCam(rope, 1, Status::InGameCamera_P0);
  RopeParticleCam* second = MakeParticleCam(rope, 2, Status::InGameCamera_P2);
  // The list has to be filled before the first frame, because that is when the manager hands each
  // slot's cameras their tracker.
  manager->ropeParticleCameras = {first, second};
  platform::VirtualCamera* start = AddCamera(Status::StartCamera);
  platform::VirtualCamera* slot0 = AddCamera(Status::InGameCamera_P0);
  platform::VirtualCamera* slot2 = AddCamera(Status::InGameCamera_P2);
  Frames(1);
  // No particle camera in the list has the start status, so this camera is left without a follow
  // target.
  EXPECT_EQ(start->follow(), nullptr);
  EXPECT_EQ(slot0->follow(), first->particleTracker.Get());
  EXPECT_EQ(slot2->follow(), second->particleTracker.Get());
  // Looking at the tracker comes only with activation.
  EXPECT_EQ(slot0->lookAt(), nullptr);
}

TEST_F(RopeCameraTest, TheTrackedParticleIsCountedBackFromTheCount) {
  // The rope starts at x = 10 rather than 0, so an answer of the origin cannot be mistaken for a
  // particle.
  platform::Rope* rope = MakeRope(Vec3(10, 0, 0), 5);
  struct Case {
    int particleIndex;
    Vec3 expected;
  };
  // The particle is count - index: index 4 of 5 gives particle 1 at x = 11. Indices 1 to 4 find a
  // particle; 0, 5, 9 and -1 answer the origin.
  const Case cases[] = {
      {1, {14, 0, 0}},                  // count - 1: the last particle
      {4, {11, 0, 0}}, {0, {0, 0, 0}},  // one past the last particle
      {5, {0, 0, 0}},  {9, {0, 0, 0}}, {-1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // No frame runs in this test: the position is worked out at the call, not read from the
    // tracker.
    RopeParticleCam* particleCam = MakeParticleCam(rope, c.particleIndex, Status::StartCamera);
    ExpectNear(particleCam->TrackedParticlePosition(), c.expected);
  }
  // Index 1 would give x = 14, but a camera lacking either its tracker or its rope answers the
  // origin.
  RopeParticleCam* withoutTracker = MakeParticleCam(rope, 1, Status::StartCamera);
  withoutTracker->particleTracker = nullptr;
  ExpectNear(withoutTracker->TrackedParticlePosition(), Vec3(0.0f));
  RopeParticleCam* withoutRope = MakeParticleCam(nullptr, 1, Status::StartCamera);
  ExpectNear(withoutRope->TrackedParticlePosition(), Vec3(0.0f));
}

TEST_F(RopeCameraTest, OnlyTheTrackerOfTheCurrentStatusMoves) {
  platform::Rope* rope = MakeRope(Vec3(0, 3, 0), 4);
  // None of the three is in the manager's list. Each moves its own tracker, depending on whether
  // its status is the manager's current one.
  RopeParticleCam* current = MakeParticleCam(rope, 1, Status::InGameCamera_P0);
  RopeParticleCam* other = MakeParticleCam(rope, 2, Status::InGameCamera_P1);
  RopeParticleCam* beyond = MakeParticleCam(rope, 4, Status::InGameCamera_P0);
  // (7, 7, 7) is neither a particle nor the origin, so a tracker that was moved can be told from
  // one left alone.
  other->particleTracker->position(Vec3(7, 7, 7));
  beyond->particleTracker->position(Vec3(7, 7, 7));
  Frames(1);
  hub->OnGameStarted.Raise();
  Frames(1);
  // Index 1 of 4 particles is particle 3, at x = 3 on the rope's height of 3.
  ExpectNear(current->particleTracker->position(), Vec3(3, 3, 0));
  ExpectNear(other->particleTracker->position(), Vec3(7, 7, 7));
  ExpectNear(beyond->particleTracker->position(), Vec3(0.0f));  // to the origin
}

TEST_F(RopeCameraTest, ActivationAimsThePivotAndTheCamerasAndSwitchesTheStatus) {
  platform::Rope* rope = MakeRope(Vec3(0.0f), 3);
  // This camera stays out of the manager's list, so the follow target checked below comes from
  // Activate() and not from the linking at start.
  RopeParticleCam* particleCam = MakeParticleCam(rope, 1, Status::InGameCamera_P3);
  particleCam->follower = Make<CameraPivot>("Pivot");
  platform::VirtualCamera* slot = AddCamera(Status::InGameCamera_P3);
  platform::VirtualCamera* start = AddCamera(Status::StartCamera);
  Frames(1);
  // One call does everything without a frame: it aims the pivot, gives the cameras of its own slot
  // both follow and look-at, and switches the manager's status.
  particleCam->Activate();
  Transform* tracker = particleCam->particleTracker.Get();
  EXPECT_EQ(particleCam->follower->Aim(), tracker);
  EXPECT_EQ(slot->follow(), tracker);
  EXPECT_EQ(slot->lookAt(), tracker);
  EXPECT_EQ(start->lookAt(), nullptr);
  EXPECT_EQ(manager->CurrentStatus(), Status::InGameCamera_P3);
  EXPECT_EQ(Priorities(), (std::vector<int>{10, 1}));
}

TEST_F(RopeCameraTest, TheChosenParticleCameraIsActivatedEveryFrameWithItsIndexWrapped) {
  platform::Rope* rope = MakeRope(Vec3(0.0f), 3);
  // Both cameras track the same particle, so only the status tells which one was activated.
  RopeParticleCam* first = MakeParticleCam(rope, 1, Status::InGameCamera_P0);
  RopeParticleCam* second = MakeParticleCam(rope, 1, Status::InGameCamera_P1);
  manager->ropeParticleCameras = {first, second};
  Frames(1);
  EXPECT_EQ(manager->CurrentStatus(), Status::StartCamera);  // -1: nothing happens
  // With two cameras, 3 wraps to 3 % 2 = 1, the second one.
  manager->currentParticleCameraIndex = 3;
  Frames(1);
  EXPECT_EQ(manager->CurrentStatus(), Status::InGameCamera_P1);
  // The win event changes the status at once, but the chosen index is still set, so the next frame
  // brings P1 back.
  hub->OnGameWin.Raise();
  Frames(1);  // the activation wins again each frame
  EXPECT_EQ(manager->CurrentStatus(), Status::InGameCamera_P1);
}

TEST_F(RopeCameraTest, ThePivotFollowsItsAimOnTheChosenTick) {
  Transform* aim = SceneObject::Create("Aim")->transform();
  aim->position(Vec3(4, 6, 8));
  SceneObject* holder = SceneObject::Create("Pivot");
  // The holder stays inactive until the target is set, because the offset is taken when the pivot
  // comes to life: (1, 2, 3) - (4, 6, 8) = (-3, -4, -5).
  holder->SetActive(false);
  holder->transform()->position(Vec3(1, 2, 3));
  auto* pivot = holder->AddComponent<CameraPivot>();
  pivot->target = aim;
  holder->SetActive(true);
  EXPECT_EQ(pivot->followPositionOffset, Vec3(-3, -4, -5));

  // Off the y axis with the offset kept: its own height, the offset on x and z only.
  pivot->followPosition = true;
  pivot->preserveOffset = true;
  pivot->followPosY = false;
  // Frames(1) has to contain a fixed tick for the pivot to move. The aim at (10, 20, 30) then
  // gives x = 10 - 3 = 7 and z = 30 - 5 = 25, while y keeps its 2.
  pivot->updateMethod = UpdateMethod::FixedUpdate;
  aim->position(Vec3(10, 20, 30));
  Frames(1);
  ExpectNear(pivot->transform()->position(), Vec3(7, 2, 25));

  // A new aim is followed from the next tick; no target, no movement.
  Transform* other = SceneObject::Create("Other")->transform();
  other->position(Vec3(20, 0, 40));
  // Changing the aim does not take a new offset: the old -3 and -5 apply to the new aim, giving 20
  // - 3 = 17 and 40 - 5 = 35.
  pivot->SetAim(other);
  Frames(1);
  ExpectNear(pivot->transform()->position(), Vec3(17, 2, 35));
  pivot->SetAim(nullptr);
  Frames(1);
  ExpectNear(pivot->transform()->position(), Vec3(17, 2, 35));
}

// The avatar walks, dragging the rope by its last particle; the in-game camera follows
// a tracker on that particle and is placed in the same frame.
TEST_F(RopeCameraTest, TheViewFollowsTheRopeParticleWhileTheAvatarWalks) {
  Transform* avatar = SceneObject::Create("Avatar")->transform();
  // Six particles from x = -5 put the last one, particle 5, at the origin. It is both the particle
  // attached to the avatar and the one tracked by index 1, since 6 - 1 = 5.
  platform::Rope* rope = MakeRope(Vec3(-5, 0, 0), 6);
  rope->useGravity = true;
  rope->Attach(5, avatar);
  RopeParticleCam* particleCam = MakeParticleCam(rope, 1, Status::InGameCamera_P0);
  manager->ropeParticleCameras = {particleCam};
  platform::VirtualCamera* camera = AddCamera(Status::InGameCamera_P0);
  auto* body = camera->sceneObject()->AddComponent<platform::CameraFollowOffset>();
  body->followOffset = Vec3(0, 8, -6);
  SceneObject* mainCamera = SceneObject::Create("Main Camera");
  mainCamera->tag("MainCamera");
  mainCamera->AddComponent<platform::Camera>();
  auto* brain = mainCamera->AddComponent<platform::CameraBrain>();
  // With a cut the view is at its full offset from the first frame of play; a blend would hold it
  // short of the position expected in the loop.
  brain->blendStyle = platform::BlendStyle::Cut;
  Frames(1);
  hub->OnGameStarted.Raise();
  for (int frame = 1; frame <= 100; ++frame) {
    // The avatar moves before the frame runs, so rope, tracker and camera must update in that
    // order within it. A link lagging one frame would be off by 0.05 on x, far beyond the
    // tolerances.
    avatar->position(Vec3(0.05f * frame, 0, 0.03f * frame));
    Frames(1);
    const Vec3 particle = rope->GetParticlePosition(5);
    ExpectNear(particle, avatar->position(), 1e-3f);
    ExpectNear(particleCam->particleTracker->position(), particle);
    ExpectNear(mainCamera->transform()->position(), particle + body->followOffset);
  }
  EXPECT_EQ(brain->ActiveVirtualCamera(), camera);
}

}  // namespace
