// Motion helpers: line and circle obstacles, pivot turns and limited swings, the
// ragdoll switch, and the one-time animator parameter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "framework/helpers/AnimatorSetter.h"
#include "framework/helpers/DynamicObstacle.h"
#include "framework/helpers/RagdollKiller.h"
#include "framework/helpers/RotateAround.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/physics/SphereCollider.h"

namespace {

using Core::HelperComponents::RotateAround;
using Helpers::DynamicObstacle;
using platform::SceneObject;
using platform::Vec3;

constexpr float kPi = 3.1415927f;

// Each test drives its own engine frame by frame with chosen frame times, so positions and angles
// can be worked out by hand. Tests that compare several runs call `Reset` between them and create
// their objects again, using none from the engine before.
class MotionTest : public ::testing::Test {
 protected:
  // The position is set before the component is added, since the movement is measured from where
  // the object starts. Callers change the other fields before the first frame.
  DynamicObstacle* Obstacle(Vec3 start) {
    SceneObject* holder = SceneObject::Create("Obstacle");
    holder->transform()->position(start);
    return holder->AddComponent<DynamicObstacle>();
  }
  void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_LT(platform::Distance(actual, expected), tolerance)
        << actual.x << " " << actual.y << " " << actual.z;
  }
  void Reset() {
    // The old engine is destroyed before the new one is built, so two never exist together. Plain
    // assignment would build the second while the first still lived, and calls such as
    // `SceneObject::Create` do not say which engine they mean.
    engine.reset();
    engine = std::make_unique<platform::Engine>();
  }

  std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>();
};

TEST_F(MotionTest, ALineObstacleSwingsFiveUnitsEachWayWithPeriodTwoPiOverThree) {
  // Starting at x = 2 rather than 0 shows that the swing is about the start: x runs from 2 - 5 =
  // -3 to 2 + 5 = 7.
  DynamicObstacle* obstacle = Obstacle({2, 0, 0});
  const float period = 2 * kPi / 3;
  // Game time of the first update is the first frame's delta: two frames of an eighth
  // of a period reach each quarter.
  engine->RunFrames(2, period / 8);
  ExpectNear(obstacle->transform()->position(), {-3, 0, 0});  // sine 1: the far end
  EXPECT_NEAR(obstacle->movementRatio, 1.0f, 1e-4f);
  engine->RunFrames(2, period / 8);
  ExpectNear(obstacle->transform()->position(), {2, 0, 0});
  engine->RunFrames(2, period / 8);
  // Three quarters of a period: the sine is -1, and the offset of -5 times the sine gives 2 + 5.
  ExpectNear(obstacle->transform()->position(), {7, 0, 0});
  engine->RunFrames(2, period / 8);
  ExpectNear(obstacle->transform()->position(), {2, 0, 0});
}

TEST_F(MotionTest, ACircleObstacleTurnsAboutTheCentreAboveItsStart) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    Reset();
    DynamicObstacle* obstacle = Obstacle({0, 0, 0});
    obstacle->movementType = DynamicObstacle::Types::Rotation;
    obstacle->rotateSpeed = 90;
    obstacle->reversed = reversed;
    // Ten frames of 0.1 s at 90 degrees a second make the quarter turn.
    engine->RunFrames(10, 0.1f);
    // A quarter turn about (0, 5, 0): positive angles turn about +z (left-handed),
    // taking the start (below the centre) to the right.
    ExpectNear(obstacle->transform()->position(), {reversed ? -5.0f : 5.0f, 5, 0});
    EXPECT_NEAR(obstacle->angle, reversed ? -90.0f : 90.0f, 1e-3f);
  }
}

TEST_F(MotionTest, APendulumSwingsWithinHalfItsWidthAndReversedMirrors) {
  std::vector<float> forward;
  std::vector<float> mirrored;
  for (bool reversed : {false, true}) {
    Reset();
    DynamicObstacle* obstacle = Obstacle({0, 0, 0});
    obstacle->movementType = DynamicObstacle::Types::Rotation;
    obstacle->pingPong = true;
    obstacle->reversed = reversed;
    obstacle->lookAtOrbit = true;
    float lowest = 0;
    float highest = 0;
    // 400 frames of 0.02 s are 8 s, long enough to reach both ends of the swing. A frame need not
    // fall exactly on a peak, hence the tolerance on the extremes.
    for (int frame = 0; frame < 400; ++frame) {
      engine->RunFrame(0.02f);
      lowest = std::min(lowest, obstacle->angle);
      highest = std::max(highest, obstacle->angle);
      (reversed ? mirrored : forward).push_back(obstacle->angle);
    }
    EXPECT_NEAR(lowest, -15.0f, 0.01f);
    EXPECT_NEAR(highest, 15.0f, 0.01f);
    // The up axis points at the centre.
    const Vec3 toCentre = platform::Normalize(Vec3(0, 5, 0) - obstacle->transform()->position());
    ExpectNear(obstacle->transform()->up(), toCentre);
  }
  // Compared frame by frame, because both runs have the same range: only the sign at equal times
  // shows that the reversed one sets off the other way.
  for (std::size_t i = 0; i < forward.size(); ++i) EXPECT_NEAR(mirrored[i], -forward[i], 1e-3f);
}

TEST_F(MotionTest, APendulumsReversalAndAuthoredPhaseHoldAtAnySpeed) {
  // At this speed the authored phase (30 degrees of a swing 30 wide: asin 0.5) is ten
  // frames of 0.02 s.
  const float speeds[] = {1.0f, kPi / 6 / 0.2f, 4.0f};
  for (float speed : speeds) {
    SCOPED_TRACE(speed);
    // Each call runs a fresh engine for the same 200 frames, so entries with equal indices belong
    // to equal times. The authored angle is set before the first frame, where it becomes the
    // starting phase of the swing.
    auto swing = [&](bool reversed, float authoredAngle) {
      Reset();
      DynamicObstacle* obstacle = Obstacle({0, 0, 0});
      obstacle->movementType = DynamicObstacle::Types::Rotation;
      obstacle->pingPong = true;
      obstacle->rotateAngle = 30;
      obstacle->rotateSpeed = speed;
      obstacle->reversed = reversed;
      obstacle->angle = authoredAngle;
      std::vector<float> angles;
      for (int frame = 0; frame < 200; ++frame) {
        engine->RunFrame(0.02f);
        angles.push_back(obstacle->angle);
      }
      return angles;
    };
    const std::vector<float> plain = swing(false, 0);
    const std::vector<float> mirrored = swing(true, 0);
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_NEAR(mirrored[i], -plain[i], 1e-2f) << i;
    // Only this speed makes the phase a whole number of frames: at 1 radian a second it would take
    // about 26.2, with no sample to compare. The exact comparison holds because `speed` is copied
    // from the same array.
    if (speed == speeds[1]) {
      const std::vector<float> phased = swing(false, 7.5f);
      // The phased run is ten frames ahead, so its last ten entries have no partner. Adding to `i`
      // avoids subtracting from an unsigned size.
      for (std::size_t i = 0; i + 10 < plain.size(); ++i) {
        EXPECT_NEAR(phased[i], plain[i + 10], 1e-2f) << i;
      }
    }
  }
}

TEST_F(MotionTest, LimitedSwingsTurnBetweenTheirLimitsAboutTheVertical) {
  struct Case {
    platform::Vec2 limits;
    platform::Vec2 clamped;
  };
  // Valid limits stay as they are, a lower limit below 0 is raised to 0, and an upper limit below
  // the lower one is raised to it, which leaves no room to swing.
  for (const Case& test :
       {Case{{30, 180}, {30, 180}}, Case{{-20, 40}, {0, 40}}, Case{{90, 45}, {90, 90}}}) {
    Reset();
    auto* rotator = SceneObject::Create("Swing")->AddComponent<RotateAround>();
    rotator->useLimits = true;
    rotator->limits = test.limits;
    engine->RunFrame(0.0f);  // start
    EXPECT_EQ(rotator->limits, test.clamped);
    // A frame of zero length runs the start without turning, so the angle is still exactly the
    // lower limit.
    EXPECT_FLOAT_EQ(rotator->currentAngle(), test.clamped.x);
  }
  Reset();
  auto* rotator = SceneObject::Create("Swing")->AddComponent<RotateAround>();
  rotator->useLimits = true;
  engine->RunFrame(0.0f);
  // Each frame turns 12.5 degrees, and 30 + 12 × 12.5 = 180. These values are exact in binary, so
  // the angles can be compared for equality.
  engine->RunFrames(12, 0.125f);  // 100 degrees a second for 1.5 s: 30 to 180
  EXPECT_EQ(rotator->currentAngle(), 180.0f);
  engine->RunFrame(0.125f);  // passing the limit stops exactly on it, then turns back
  EXPECT_EQ(rotator->currentAngle(), 180.0f);
  engine->RunFrame(0.125f);
  // The step before would have reached 192.5 and was cut to 180; the excess is dropped, not
  // reflected, so one step back gives 167.5.
  EXPECT_EQ(rotator->currentAngle(), 167.5f);
  EXPECT_NEAR(rotator->transform()->eulerAngles().y, 167.5f, 1e-2f);
}

TEST_F(MotionTest, ANegativeSpeedSwingsWithinTheLimitsToo) {
  auto* rotator = SceneObject::Create("Swing")->AddComponent<RotateAround>();
  rotator->useLimits = true;
  // The swing starts on the lower limit and heads below it, so the first step is stopped at 30 and
  // turned round. At 10 degrees a frame the 150 degrees up take 15 frames, and 40 frames leave
  // time to reach both limits.
  rotator->speed = -100;
  engine->RunFrame(0.0f);
  float lowest = rotator->currentAngle();
  float highest = lowest;
  for (int frame = 0; frame < 40; ++frame) {
    engine->RunFrame(0.1f);
    lowest = std::min(lowest, rotator->currentAngle());
    highest = std::max(highest, rotator->currentAngle());
  }
  EXPECT_EQ(lowest, 30.0f);
  EXPECT_EQ(highest, 180.0f);
}

TEST_F(MotionTest, APivotTurnMovesAndTurnsTheObjectOnTheChosenTick) {
  SceneObject* centre = SceneObject::Create("Centre");
  SceneObject* moon = SceneObject::Create("Moon");
  moon->transform()->position({2, 0, 0});
  auto* rotator = moon->AddComponent<RotateAround>();
  rotator->pivot = centre->transform();
  rotator->space = platform::Space::World;
  rotator->axis = {0, 1, 0};
  rotator->speed = 90;
  rotator->_updateMethod = Core::Enums::UpdateMethod::FixedUpdate;
  // With the fixed step equal to the frame time, ten frames give ten ticks of 9 degrees.
  platform::Time::fixedDeltaTime(0.1f);
  engine->RunFrames(10, 0.1f);
  // A positive turn about +y takes +x to -z, so (2, 0, 0) ends at (0, 0, -2), and the object
  // itself turns by the same 90 degrees.
  ExpectNear(moon->transform()->position(), {0, 0, -2});
  EXPECT_NEAR(moon->transform()->eulerAngles().y, 90.0f, 1e-2f);
  rotator->speed = 0;
  engine->RunFrames(5, 0.1f);
  ExpectNear(moon->transform()->position(), {0, 0, -2});
}

TEST_F(MotionTest, ReviveAfterDiePutsEveryBoneBackAndResumesTheAnimation) {
  // Built inactive and brought to life whole, as a scene file does.
  SceneObject* character = SceneObject::Create("Character");
  character->SetActive(false);
  auto* animator = character->AddComponent<platform::Animator>();
  std::vector<SceneObject*> bones;
  for (int i = 0; i < 3; ++i) {
    SceneObject* bone = SceneObject::Create("Bone");
    bone->transform()->SetParent(character->transform(), false);
    bone->transform()->localPosition({0, 1.0f + static_cast<float>(i), 0});
    // Bones stand 1 apart with a radius of 0.2, so their colliders do not touch and push each
    // other.
    bone->AddComponent<platform::SphereCollider>()->radius(0.2f);
    bone->AddComponent<platform::RigidBody>();
    bones.push_back(bone);
  }
  auto* ragdoll = character->AddComponent<Helpers::RagdollKiller>();
  character->SetActive(true);
  for (SceneObject* bone : bones)
    EXPECT_TRUE(bone->GetComponent<platform::RigidBody>()->isKinematic());
  engine->RunFrames(5, 0.02f);
  // Kinematic bones ignore gravity: the second is still at its authored height of 2.
  ExpectNear(bones[1]->transform()->localPosition(), {0, 2, 0});

  ragdoll->Die();
  EXPECT_FALSE(animator->enabled());
  engine->RunFrame(0.02f);
  // 50 up for one step against gravity, on a mass of 1: the bones rise at first.
  for (SceneObject* bone : bones) {
    auto* body = bone->GetComponent<platform::RigidBody>();
    EXPECT_FALSE(body->isKinematic());
    // A force of 50 for 0.02 s on a mass of 1 gives 1 unit a second; the bound of 0.5 leaves room
    // for what gravity takes off.
    EXPECT_GT(body->velocity().y, 0.5f);
  }
  engine->RunFrames(20, 0.02f);

  ragdoll->Revive();
  EXPECT_TRUE(animator->enabled());
  // Frames after the revival show that the bones stay where they were put and do not start falling
  // again.
  engine->RunFrames(5, 0.02f);
  for (int i = 0; i < 3; ++i) {
    auto* body = bones[static_cast<std::size_t>(i)]->GetComponent<platform::RigidBody>();
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->velocity(), Vec3(0.0f));
    ExpectNear(bones[static_cast<std::size_t>(i)]->transform()->localPosition(),
               {0, 1.0f + static_cast<float>(i), 0});
  }
}

TEST_F(MotionTest, ARagdollSwitchedOffBeforeItsFirstStepComesBackWhole) {
  SceneObject* character = SceneObject::Create("Character");
  SceneObject* bone = SceneObject::Create("Bone");
  bone->transform()->SetParent(character->transform(), false);
  bone->transform()->localPosition({0, 1, 0});
  bone->AddComponent<platform::SphereCollider>();
  bone->AddComponent<platform::RigidBody>();
  auto* ragdoll = character->AddComponent<Helpers::RagdollKiller>();
  // The usual upward push would lift the bone at first, and the check that it has dropped below 1
  // would fail.
  ragdoll->forcePerBone = Vec3(0.0f);
  character->SetActive(false);  // before any physics step
  character->SetActive(true);
  ragdoll->Die();
  engine->RunFrames(5, 0.02f);
  EXPECT_LT(bone->transform()->position().y, 1.0f);  // falls as a ragdoll
  ragdoll->Revive();
  // Checked with no frame in between: `Revive` itself puts the bone back.
  ExpectNear(bone->transform()->localPosition(), {0, 1, 0});
}

TEST_F(MotionTest, AnAnimatorSetterSetsItsParameterOnceAtCreation) {
  using Type = Helpers::AnimatorSetter::ParameterType;
  SceneObject* holder = SceneObject::Create("Rig");
  // A setter acts as soon as it comes to life, so the object stays inactive until the names, types
  // and values are filled in. No frame is run before the checks.
  holder->SetActive(false);
  auto* animator = holder->AddComponent<platform::Animator>();
  auto* setter = holder->AddComponent<Helpers::AnimatorSetter>();
  setter->parameterName = "Speed";
  setter->parameterType = Type::Int;
  setter->intValue = 4;
  auto* trigger = holder->AddComponent<Helpers::AnimatorSetter>();
  trigger->parameterName = "Jump";
  trigger->parameterType = Type::Trigger;
  holder->SetActive(true);
  EXPECT_EQ(animator->GetInteger("Speed"), 4);
  EXPECT_TRUE(animator->IsTriggerSet("Jump"));

  platform::CaptureLog log;
  // Added to an active object, the setter runs within this call and reports the missing Animator,
  // so the log capture has to exist first.
  SceneObject::Create("Bare")->AddComponent<Helpers::AnimatorSetter>();
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error,
                           "AnimatorSetter needs an Animator on its object: Bare"));
}

}  // namespace
