/*
 * Lets jointed pegs fall asleep on a static ground, then disturbs them with a falling body, with
 * direct writes, with a trigger or by destroying some of them. The tests first run 3 s and assert
 * the dormant count, since the later checks mean nothing unless the pegs really sleep. They then
 * read the world's awake and dormant counts, the tilt of the stems and the journal filled by the
 * recorders. Where pegs are knocked or pushed and kept, 5 s more let the springs settle before the
 * final checks.
 */
#include "platform/math/Math.h"
#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/support/JointedPeg.h"

namespace physicstest {
namespace {

// Sleeping bodies leave the simulation; whatever could touch them brings them back as
// they slept, joint included.
class DormantTest : public PhysicsTest {
 protected:
  // The box is 1 high and centred at y = -0.5, so its top lies at y = 0, where the feet stand.
  void SetUp() override { StaticBox("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40)); }

  // A sprung stem on a joint at its foot, standing at `foot`.
  SceneObject* Peg(const Vec3& foot) { return testsupport::MakeJointedPeg(foot); }
  // Peg i has its foot at x = 2i; the tests rely on this when they aim at pegs[1] (x = 2) or
  // pegs[3] (x = 6).
  std::vector<SceneObject*> Row(int count) {
    std::vector<SceneObject*> pegs;
    for (int i = 0; i < count; ++i) pegs.push_back(Peg(Vec3(2.0f * static_cast<float>(i), 0, 0)));
    return pegs;
  }
  PhysicsWorld& world() { return engine.GetSystem<PhysicsWorld>(); }
  static float Tilt(SceneObject* stem) { return Angle(stem->transform()->up(), Vec3(0, 1, 0)); }
  // Tilt alone would miss a stem that is upright but dragged off its joint, so the foot, at local
  // (0, -0.5, 0), is compared with the anchor too.
  static void ExpectUprightOnAnchor(SceneObject* stem, const Vec3& foot) {
    EXPECT_LT(Tilt(stem), 2.0f) << stem->name();
    EXPECT_LT(glm::length(stem->transform()->TransformPoint(Vec3(0, -0.5f, 0)) - foot), 0.02f);
  }
};

TEST_F(DormantTest, SleepingPegsLeaveTheSimulationAndABodyFallingOnOneBringsItBack) {
  const std::vector<SceneObject*> pegs = Row(4);
  Run(3.0f);
  ASSERT_EQ(world().dormantBodyCount(), 4);
  EXPECT_EQ(world().awakeBodyCount(), 0);
  EXPECT_TRUE(pegs[1]->GetComponent<RigidBody>()->IsSleeping());

  // Dropped 0.15 beside the stem's axis at x = 2, so the hit tips the peg instead of pressing
  // straight down on it.
  SceneObject* ball = Ball("Ball", Vec3(2.15f, 3, 0), 0.2f);
  ball->GetComponent<RigidBody>()->mass(3.0f);
  float maxTilt = 0.0f;
  for (int i = 0; i < 60; ++i) {
    engine.RunFrame(kStep);
    // The peak is kept because the spring brings the stem back, and a reading after the loop could
    // miss the knock.
    maxTilt = std::max(maxTilt, Tilt(pegs[1]));
  }
  EXPECT_GT(maxTilt, 2.0f) << "the ball knocked the peg it fell on";
  EXPECT_EQ(Tilt(pegs[3]), 0.0f) << "a peg far away stayed dormant";
  // The ball has a body of its own, which would otherwise count among the awake or dormant ones
  // below.
  Object::DestroyImmediate(ball);
  Run(5.0f);
  ExpectUprightOnAnchor(pegs[1], Vec3(2, 0, 0));
  EXPECT_EQ(world().dormantBodyCount(), 4) << "all back to sleep";
}

TEST_F(DormantTest, CodeWakesADormantBodyWithItsJoint) {
  const std::vector<SceneObject*> pegs = Row(3);
  Run(3.0f);
  ASSERT_EQ(world().dormantBodyCount(), 3);
  pegs[0]->GetComponent<RigidBody>()->angularVelocity(Vec3(0, 0, 6));
  pegs[1]->GetComponent<RigidBody>()->AddForce(Vec3(4, 0, 0), ForceMode::VelocityChange);
  // Turning the stem about its centre also swings the foot off its anchor, so the final check
  // needs the joint back as well as the body.
  pegs[2]->transform()->rotation(Euler(Vec3(0, 0, 20)));
  std::vector<float> maxTilt(pegs.size(), 0.0f);
  for (int frame = 0; frame < 10; ++frame) {
    engine.RunFrame(kStep);
    for (std::size_t i = 0; i < pegs.size(); ++i) maxTilt[i] = std::max(maxTilt[i], Tilt(pegs[i]));
  }
  EXPECT_EQ(world().dormantBodyCount(), 0);
  for (std::size_t i = 0; i < pegs.size(); ++i) EXPECT_GT(maxTilt[i], 1.0f) << i;
  Run(5.0f);
  for (int i = 0; i < 3; ++i)
    ExpectUprightOnAnchor(pegs[i], Vec3(2.0f * static_cast<float>(i), 0, 0));
}

TEST_F(DormantTest, QueriesSeeDormantCollidersAndTriggersReportThem) {
  const std::vector<SceneObject*> pegs = Row(2);
  Run(3.0f);
  ASSERT_EQ(world().dormantBodyCount(), 2);
  std::vector<Collider*> seen;
  world().QueryColliders(Bounds{Vec3(2, 0.5f, 0), Vec3(0.3f)},
                         [&](Collider& collider) { seen.push_back(&collider); });
  EXPECT_NE(std::find(seen.begin(), seen.end(), pegs[1]->GetComponent<BoxCollider>()), seen.end());

  SceneObject* sensor = SceneObject::Create("Sensor");
  sensor->transform()->position(Vec3(-3, 0.5f, 0));
  auto* sphere = sensor->AddComponent<SphereCollider>();
  sphere->radius(0.3f);
  sphere->isTrigger(true);
  Record(sensor);
  Record(pegs[0]);
  // The sensor goes from x = -3 to -3 + 0.06 * 65 = 0.9. It passes pegs[0] at x = 0 and, with
  // radius 0.3, reaches 1.2 at most, short of pegs[1] at x = 2.
  for (int i = 0; i < 66; ++i) {
    sensor->transform()->position(Vec3(-3.0f + 0.06f * static_cast<float>(i), 0.5f, 0));
    engine.RunFrame(kStep);
  }
  EXPECT_EQ(journal,
            (std::vector<std::string>{"Stem.TriggerEnter:Sensor", "Sensor.TriggerEnter:Stem",
                                      "Stem.TriggerExit:Sensor", "Sensor.TriggerExit:Stem"}));
  EXPECT_LT(Tilt(pegs[0]), 0.01f) << "a trigger does not push";
  EXPECT_EQ(CountOf("Stem.ContactEnd:Ground"), 0) << "resting contacts hold while dormant";
  Run(0.5f);
  EXPECT_EQ(world().dormantBodyCount(), 2);
}

TEST_F(DormantTest, APegDestroyedWholeLeavesNothingBehindAndWakesNoNeighbour) {
  testsupport::PegShape headed;
  headed.headRadius = 0.25f;
  std::vector<SceneObject*> pegs;
  for (int i = 0; i < 4; ++i)
    pegs.push_back(testsupport::MakeJointedPeg(Vec3(2.0f * static_cast<float>(i), 0, 0), headed));
  Run(3.0f);
  // Four bodies for four pegs: the heads add none to the count.
  ASSERT_EQ(world().dormantBodyCount(), 4);

  // One dormant, one awake (pushed this frame): each goes with its head in one destroy.
  pegs[3]->GetComponent<RigidBody>()->AddForce(Vec3(2, 0, 0), ForceMode::VelocityChange);
  engine.RunFrame(kStep);
  ASSERT_EQ(world().dormantBodyCount(), 3);
  Object::DestroyImmediate(pegs[1]);
  Object::DestroyImmediate(pegs[3]);
  engine.RunFrame(kStep);
  EXPECT_EQ(world().dormantBodyCount(), 2) << "the dormant peg left without coming back";
  EXPECT_EQ(world().awakeBodyCount(), 0) << "no neighbour woke";
  EXPECT_TRUE(pegs[0]->GetComponent<RigidBody>()->IsSleeping());
  EXPECT_TRUE(pegs[2]->GetComponent<RigidBody>()->IsSleeping());
  for (float x : {2.0f, 6.0f}) {
    int seen = 0;
    // Whatever is found gets counted, so the region has to stay above the ground's top at y = 0.
    world().QueryColliders(Bounds{Vec3(x, 0.6f, 0), Vec3(0.4f)}, [&](Collider&) { ++seen; });
    EXPECT_EQ(seen, 0) << "nothing left where the peg at x=" << x << " stood";
  }

  // A ball dropped where a peg stood meets only the ground.
  SceneObject* ball = Ball("Ball", Vec3(2, 2, 0), 0.2f);
  Record(ball);
  Run(1.0f);
  EXPECT_EQ(journal, std::vector<std::string>{"Ball.ContactBegin:Ground"});
  EXPECT_EQ(Tilt(pegs[0]), 0.0f);
  EXPECT_EQ(Tilt(pegs[2]), 0.0f);
}

}  // namespace
}  // namespace physicstest
