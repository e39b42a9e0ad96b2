// The target follower: the offset measured at creation, per-axis following, smoothing
// at its limits, rotation, and the tick that drives it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/camera/TargetFollower.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/math/Math.h"

namespace {

using Core::Enums::UpdateMethod;
using Helpers::TargetFollower;
using platform::Quat;
using platform::SceneObject;
using platform::Vec3;

/// Moves its transform by `step` in every update hook.
class Mover final : public platform::Component {
  PLATFORM_OBJECT(Mover)
 public:
  Vec3 step{0.0f};
  void Update() override { transform()->position(transform()->position() + step); }
};

}  // namespace

PLATFORM_REGISTER_TYPE(Mover, "Mover") {
  type.Base<platform::Component>();
}

namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TargetFollowerTest : public ::testing::Test {
 protected:
  /// A follower at `own` of a target at `aimed`, brought to life with the target set
  /// (as a scene file does), so that the offset is measured at creation.
  TargetFollower* Follower(Vec3 own, Vec3 aimed) {
    target = SceneObject::Create("Target")->transform();
    target->position(aimed);
    SceneObject* holder = SceneObject::Create("Follower");
    holder->SetActive(false);
    holder->transform()->position(own);
    TargetFollower* follower = holder->AddComponent<TargetFollower>();
    follower->target = target;
    holder->SetActive(true);
    return follower;
  }
  void Frames(int count, float delta = 1.0f / 50.0f) { engine->RunFrames(count, delta); }

  std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>();
  platform::Transform* target = nullptr;
};

TEST_F(TargetFollowerTest, MeasuresTheOffsetAtCreationAndFollowsTheChosenAxes) {
  TargetFollower* follower = Follower({1, 2, 3}, {4, 6, 8});
  EXPECT_EQ(follower->followPositionOffset, Vec3(-3, -4, -5));
  EXPECT_EQ(follower->Aim(), target);
  EXPECT_EQ(follower->updateMethod, UpdateMethod::Update);

  // Nothing moves until following is asked for.
  Frames(1);
  EXPECT_EQ(follower->transform()->position(), Vec3(1, 2, 3));

  follower->followPosition = true;
  target->position({10, 20, 30});
  Frames(1);
  EXPECT_EQ(follower->transform()->position(), Vec3(10, 20, 30));

  // Off the y axis with the offset kept: own height, offset on x and z only.
  follower->followPosY = false;
  follower->preserveOffset = true;
  target->position({0, 50, 0});
  Frames(1);
  EXPECT_EQ(follower->transform()->position(), Vec3(-3, 20, -5));
}

TEST_F(TargetFollowerTest, SmoothingMovesByRateTimesStepClampedToOne) {
  struct Case {
    float rate;
    Vec3 expected;
  };
  // Frames of 0.02 s; from x 0 toward the target at x 10.
  const std::vector<Case> cases = {
      {0, {0, 0, 0}},      // no smoothing rate: stays put
      {25, {5, 0, 0}},     // t = 0.5
      {1000, {10, 0, 0}},  // t clamped to 1: snaps
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.rate);
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    TargetFollower* follower = Follower({0, 0, 0}, {10, 0, 0});
    follower->followPosition = true;
    follower->followPositionWithLerp = true;
    follower->followPositionLerpSpeed = test.rate;
    Frames(1);
    ExpectNear(follower->transform()->position(), test.expected);
  }
}

TEST_F(TargetFollowerTest, RotationIsCopiedOrSmoothed) {
  TargetFollower* follower = Follower({0, 0, 0}, {0, 0, 0});
  const Quat turned = platform::Euler(0, 90, 0);
  target->rotation(turned);
  follower->followRotation = true;
  follower->followRotationWithLerp = true;
  follower->followRotationLerpSpeed = 25;  // t = 0.5
  Frames(1);
  const Quat half = platform::Nlerp(Quat(1, 0, 0, 0), turned, 0.5f);
  EXPECT_NEAR(platform::Angle(follower->transform()->rotation(), half), 0.0f, 0.01f);
  EXPECT_NEAR(follower->transform()->eulerAngles().y, 45.0f, 0.01f);

  follower->followRotationWithLerp = false;
  Frames(1);
  EXPECT_NEAR(platform::Angle(follower->transform()->rotation(), turned), 0.0f, 0.01f);
}

TEST_F(TargetFollowerTest, TheUpdateMethodChoosesTheTick) {
  struct Case {
    UpdateMethod method;
    float smoothing;  // 0: no smoothing
    float frame;
    float expectedX;
  };
  // From x -1 toward a target at x 0 that moves +1 in its update, which runs after the
  // follower's update. Physics steps of 1/32 s.
  const std::vector<Case> cases = {
      {UpdateMethod::Update, 0, 1.0f / 64, 0},        // before the target moves
      {UpdateMethod::LateUpdate, 0, 1.0f / 64, 1},    // after it moved
      {UpdateMethod::FixedUpdate, 0, 1.0f / 64, -1},  // no whole physics step yet
      // Two physics steps, each smoothing by 16 × 1/32 (not by the frame time, which
      // would snap): -1, -0.5, -0.25.
      {UpdateMethod::FixedUpdate, 16, 1.0f / 16, -0.25f},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(static_cast<int>(test.method));
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    platform::Time::fixedDeltaTime(1.0f / 32);
    TargetFollower* follower = Follower({-1, 0, 0}, {0, 0, 0});
    follower->followPosition = true;
    follower->followPositionWithLerp = test.smoothing > 0;
    follower->followPositionLerpSpeed = test.smoothing;
    follower->updateMethod = test.method;
    target->sceneObject()->AddComponent<Mover>()->step = Vec3(1, 0, 0);
    Frames(1, test.frame);
    EXPECT_FLOAT_EQ(follower->transform()->position().x, test.expectedX);
  }
}

TEST_F(TargetFollowerTest, WithoutATargetNothingHappens) {
  SceneObject* holder = SceneObject::Create("Follower");
  holder->transform()->position({1, 2, 3});
  TargetFollower* follower = holder->AddComponent<TargetFollower>();
  EXPECT_EQ(follower->followPositionOffset, Vec3(0, 0, 0));
  follower->followPosition = true;
  follower->followRotation = true;
  Frames(2);
  EXPECT_EQ(holder->transform()->position(), Vec3(1, 2, 3));

  // A target that is destroyed stops the follow where it was.
  follower->target = SceneObject::Create("Target")->transform();
  Frames(1);
  EXPECT_EQ(holder->transform()->position(), Vec3(0, 0, 0));
  platform::Object::Destroy(follower->target->sceneObject());
  Frames(1);
  holder->transform()->position({4, 4, 4});
  Frames(1);
  EXPECT_EQ(holder->transform()->position(), Vec3(4, 4, 4));
}

}  // namespace
