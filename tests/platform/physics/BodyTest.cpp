/*
 * Runs small physics scenes and checks how rigid bodies, colliders and transforms stay in step.
 * Each test builds objects with the fixture's helpers, advances the engine by Run or by single
 * frames of kStep, then reads the outcome from the transform or the body. Data has to flow both
 * ways: the simulation moves transforms, and code that writes a transform moves the body. Resting
 * heights are compared with a small tolerance because contacts do not settle at an exact value.
 */
#include "tests/platform/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, FallingBodyComesToRestOnStaticBoxAndSleeps) {
  // The box is 1 high and centred at -0.5, so its top is at y = 0 and a resting ball's centre sits
  // at its radius, 0.5.
  StaticBox("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  SceneObject* ball = Ball("Ball", Vec3(0, 3, 0));
  auto* body = ball->GetComponent<RigidBody>();
  Run(1.0f);
  EXPECT_LT(ball->transform()->position().y, 2.0f) << "the transform follows the simulation";
  Run(4.0f);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
  EXPECT_LT(glm::length(body->velocity()), 0.05f);
  EXPECT_TRUE(body->IsSleeping());
  // Zero is expected with the ground still in the scene, so a static box does not count as an
  // awake body.
  EXPECT_EQ(engine.GetSystem<PhysicsWorld>().awakeBodyCount(), 0);
}

TEST_F(BodyTest, ABodyPutToSleepBeforeItsFirstStepSleepsUntilSomethingHitsIt) {
  SceneObject* resting = Ball("Resting", Vec3(0, 3, 0));
  auto* body = resting->GetComponent<RigidBody>();
  // Called before any step has run, so the request has to survive until the body is first
  // simulated.
  body->Sleep();
  Run(1.0f);
  EXPECT_TRUE(body->IsSleeping());
  EXPECT_FLOAT_EQ(resting->transform()->position().y, 3.0f) << "it never fell";
  // Starts above the resting ball and slightly to one side, and falls onto it. That contact is
  // what should wake the sleeper.
  Ball("Falling", Vec3(0.1f, 5, 0));
  Run(1.0f);
  EXPECT_FALSE(body->IsSleeping());
  EXPECT_LT(resting->transform()->position().y, 3.0f);
}

TEST_F(BodyTest, BodyRemovedBeforeItsFirstStepLeavesCleanly) {
  SceneObject* ball = Ball("Ball", Vec3(0, 3, 0));
  // Switching off and on before any frame makes the body leave and rejoin without ever having been
  // stepped.
  ball->SetActive(false);
  ball->SetActive(true);
  Run(0.1f);
  EXPECT_LT(ball->transform()->position().y, 3.0f) << "back in the world after re-enabling";
}

TEST_F(BodyTest, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float expected;  // x velocity after one step of a push of 10 on a 2 kg body
  };
  // Force and Impulse are divided by the mass of 2, and Force and Acceleration are multiplied by
  // the step length, so the four modes cover each combination.
  const Case cases[] = {{ForceMode::Force, 10.0f / 2.0f * kStep},
                        {ForceMode::Acceleration, 10.0f * kStep},
                        {ForceMode::Impulse, 10.0f / 2.0f},
                        {ForceMode::VelocityChange, 10.0f}};
  for (const Case& c : cases) {
    SceneObject* ball = Ball("Ball", Vec3(0, 10, 0));
    auto* body = ball->GetComponent<RigidBody>();
    body->mass(2.0f);
    body->useGravity(false);
    body->AddForce(Vec3(10, 0, 0), c.mode);
    // One frame of exactly one step, as the expected values for Force and Acceleration include a
    // single kStep.
    engine.RunFrame(kStep);
    EXPECT_NEAR(body->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
    // Removes the ball at once, since the next case creates another at the same place and the two
    // would collide.
    Object::DestroyImmediate(ball);
  }
}

TEST_F(BodyTest, FrozenAxesAndGravitySwitchHold) {
  SceneObject* ball = Ball("Ball", Vec3(0, 5, 0));
  auto* body = ball->GetComponent<RigidBody>();
  body->useGravity(false);
  body->constraints(kFreezePositionX | kFreezeRotation);
  // The push along x is blocked by the constraint, while z is free and covers 5 * 0.5 = 2.5.
  body->AddForce(Vec3(5, 0, 5), ForceMode::VelocityChange);
  body->AddTorque(Vec3(0, 3, 0), ForceMode::VelocityChange);
  Run(0.5f);
  const Vec3 position = ball->transform()->position();
  EXPECT_NEAR(position.x, 0.0f, 1e-5f);
  EXPECT_NEAR(position.y, 5.0f, 1e-5f);
  EXPECT_NEAR(position.z, 2.5f, 1e-3f);
  EXPECT_LT(glm::length(body->angularVelocity()), 1e-5f);
}

TEST_F(BodyTest, TransformMovedByCodeReachesTheSleepingBody) {
  StaticBox("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  SceneObject* ball = Ball("Ball", Vec3(0, 0.5f, 0));
  Run(3.0f);
  // The move below is only a test of waking if the body is asleep by now, so the test stops
  // otherwise.
  ASSERT_TRUE(ball->GetComponent<RigidBody>()->IsSleeping());
  ball->transform()->position(Vec3(4, 3, 0));
  // A single frame has to carry the new position to the body, wake it and apply gravity, which the
  // checks for x and y confirm.
  engine.RunFrame(kStep);
  EXPECT_NEAR(ball->GetComponent<RigidBody>()->position().x, 4.0f, 1e-4f);
  EXPECT_LT(ball->transform()->position().y, 3.0f) << "woken, it falls again";
  Run(2.0f);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
}

TEST_F(BodyTest, KinematicMovePositionSweepsAndPushes) {
  SceneObject* pusher = SceneObject::Create("Pusher");
  pusher->AddComponent<BoxCollider>();
  auto* kinematic = pusher->AddComponent<RigidBody>();
  kinematic->isKinematic(true);
  SceneObject* ball = Ball("Ball", Vec3(2, 0, 0));
  ball->GetComponent<RigidBody>()->useGravity(false);
  // Counting from 1 makes the first call a real move. A new target is given before each frame, and
  // 50 moves of 0.05 end at 2.5.
  for (int i = 1; i <= 50; ++i) {
    kinematic->MovePosition(Vec3(0.05f * static_cast<float>(i), 0, 0));
    engine.RunFrame(kStep);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 2.5f, 1e-4f);
  EXPECT_GT(ball->transform()->position().x, 3.0f) << "the sweep pushed the ball ahead";
  // The ball has to gain speed from the contact, not merely be shifted out of the way.
  EXPECT_GT(ball->GetComponent<RigidBody>()->velocity().x, 0.5f);
}

TEST_F(BodyTest, ChildCollidersFormOneBodyAndADetachedChildFliesAlone) {
  StaticBox("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  SceneObject* stem = SceneObject::Create("Stem");
  stem->transform()->position(Vec3(0, 0.5f, 0));
  stem->AddComponent<BoxCollider>()->size(Vec3(0.2f, 1, 0.2f));
  auto* stemBody = stem->AddComponent<RigidBody>();
  // Kinematic, so the ball landing on top cannot push the stem over.
  stemBody->isKinematic(true);
  SceneObject* head = SceneObject::Create("Head");
  head->transform()->SetParent(stem->transform(), false);
  head->transform()->localPosition(Vec3(0, 0.7f, 0));
  auto* headCollider = head->AddComponent<BoxCollider>();
  headCollider->size(Vec3(0.4f));
  // The head has no body of its own yet, so its collider belongs to the body on its parent.
  EXPECT_EQ(headCollider->attachedRigidbody(), stemBody);

  SceneObject* ball = Ball("Ball", Vec3(0, 3, 0), 0.2f);
  Run(1.5f);
  // The head is centred at 0.5 + 0.7 = 1.2 and is 0.4 high, so its top is at 1.4; the ball's
  // radius adds 0.2.
  EXPECT_NEAR(ball->transform()->position().y, 1.4f + 0.2f, 0.03f) << "rests on the head";

  head->transform()->SetParent(nullptr, true);
  // Added after the head has left the stem. The collider that was already there must switch to
  // this new body, or the push would not move it.
  auto* headBody = head->AddComponent<RigidBody>();
  EXPECT_EQ(headCollider->attachedRigidbody(), headBody);
  headBody->AddForce(Vec3(3, 0, 0), ForceMode::VelocityChange);
  Run(1.5f);
  EXPECT_GT(head->transform()->position().x, 1.0f) << "the head flies on its own";
  EXPECT_NEAR(stem->transform()->position().y, 0.5f, 1e-5f) << "the stem stays";
  // The head was at 1.2 while attached, so ending below 0.5 shows that gravity now acts on it.
  EXPECT_LT(head->transform()->position().y, 0.5f);
}

}  // namespace
}  // namespace physicstest
