/*
 * Moves, scales, lifts, disables and destroys overlapping objects and checks which trigger and
 * contact hooks are heard, how often and in what order. A test builds its objects, attaches
 * recorders, then advances the engine with Run, SweepTo or single frames. The hooks write to the
 * fixture's shared journal, which is compared whole where order matters and through CountOf where
 * the number of entries does. Creation order is part of the setup, because it decides which side
 * is notified first.
 */
#include <algorithm>
#include <cmath>

#include "tests/platform/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

class EventTest : public PhysicsTest {
 protected:
  // A trigger sphere on a kinematic body that sweeps along x through a static box at x=0.
  SceneObject* SweepingTrigger() {
    // Starts at x = -3 with radius 0.5, well clear of a unit box at the origin, whose near face is
    // at x = -0.5.
    SceneObject* sensor = SceneObject::Create("Sensor");
    sensor->transform()->position(Vec3(-3, 0, 0));
    auto* sphere = sensor->AddComponent<SphereCollider>();
    sphere->radius(0.5f);
    sphere->isTrigger(true);
    sensor->AddComponent<RigidBody>()->isKinematic(true);
    return sensor;
  }
  // Advances by speed * kStep a frame, 0.04 at the default speed, so -3 to 3 takes about 150
  // frames. It moves towards positive x only: a target already reached does nothing, and speed
  // must be positive or the loop never ends. The stop can overshoot x by up to one step.
  void SweepTo(SceneObject* sensor, float x, float speed = 2.0f) {
    auto* body = sensor->GetComponent<RigidBody>();
    while (body->position().x < x) {
      body->MovePosition(body->position() + Vec3(speed * kStep, 0, 0));
      engine.RunFrame(kStep);
    }
  }
};

TEST_F(EventTest, TriggerPassingThroughBoxEntersOnceAndExitsOnceOnBothSides) {
  // Created before the sensor, which is why the box comes first in each pair of expected entries.
  SceneObject* box = StaticBox("Box", Vec3(0), Vec3(1));
  SceneObject* sensor = SweepingTrigger();
  Record(box);
  Record(sensor);
  SweepTo(sensor, 3.0f);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"Box.TriggerEnter:Sensor", "Sensor.TriggerEnter:Box",
                                      "Box.TriggerExit:Sensor", "Sensor.TriggerExit:Box"}));
}

TEST_F(EventTest, TriggerRescaledEveryStepEntersAndExitsOnceAsItReachesABody) {
  // A trigger's new scale is taken without rebuilding it; each kind of shape must still
  // grow over its resting ball, 3 along x, and shrink off it exactly once.
  struct Case {
    std::string kind;
    // A plain function pointer, so the makers below must not capture anything.
    Collider* (*make)(SceneObject&);
  };
  const std::vector<Case> cases = {
      {"Box", [](SceneObject& o) -> Collider* { return o.AddComponent<BoxCollider>(); }},
      {"Sphere", [](SceneObject& o) -> Collider* { return o.AddComponent<SphereCollider>(); }},
      {"CapsuleX",
       [](SceneObject& o) -> Collider* {
         auto* capsule = o.AddComponent<CapsuleCollider>();
         // Laid along x, towards the ball; an upright capsule would reach it by its radius alone.
         capsule->direction(0);
         return capsule;
       }},
  };
  // Centred at z = 10 and 40 deep, the ground spans z from -10 to 30 and so carries all three
  // lanes at z = 0, 10 and 20.
  StaticBox("Ground", Vec3(0, -0.5f, 10), Vec3(40, 1, 40));
  std::vector<SceneObject*> sensors;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const float z = 10.0f * static_cast<float>(i);
    Record(Ball("Ball" + cases[i].kind, Vec3(3, 0.5f, z)));
    SceneObject* sensor = SceneObject::Create(cases[i].kind);
    sensor->transform()->position(Vec3(0, 0.5f, z));
    cases[i].make(*sensor)->isTrigger(true);
    sensors.push_back(sensor);
  }
  Run(2.0f);
  for (int i = 0; i <= 100; ++i) {
    // Half a sine wave takes the scale from 1 up to 7 and back to 1. The ball's near side is at x
    // = 2.5, which a unit box reaches at scale 5: i = 23 gives 4.97 and misses, i = 24 gives 5.11
    // and overlaps, and the way down mirrors this.
    const float scale = 1.0f + 6.0f * std::sin(3.14159265f * static_cast<float>(i) / 100.0f);
    for (SceneObject* sensor : sensors) sensor->transform()->localScale(Vec3(scale));
    engine.RunFrame(kStep);
  }
  for (const Case& c : cases) {
    EXPECT_EQ(CountOf("Ball" + c.kind + ".TriggerEnter:" + c.kind), 1) << c.kind;
    EXPECT_EQ(CountOf("Ball" + c.kind + ".TriggerExit:" + c.kind), 1) << c.kind;
  }
  // The balls also journal their contact with the ground, so trigger entries are filtered out and
  // counted: one enter and one exit for each of the three shapes.
  EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                          [](const std::string& entry) {
                            return entry.find(".Trigger") != std::string::npos;
                          }),
            static_cast<long>(2 * cases.size()))
      << "no other overlaps";
}

TEST_F(EventTest, ContactBeginsOnceWhileRestingAndEndsWhenLifted) {
  SceneObject* ground = StaticBox("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  SceneObject* ball = Ball("Ball", Vec3(0, 1, 0));
  Record(ground);
  Record(ball);
  Contact seen;
  // Copies the contact so that the test can examine it after the hook has returned. The hook
  // writes through the pointer unchecked, so out is set before the first frame runs.
  struct Probe : Component {
    Contact* out = nullptr;
    void OnContactBegin(const Contact& contact) override { *out = contact; }
  };
  ball->AddComponent<Probe>()->out = &seen;
  Run(3.0f);
  EXPECT_EQ(CountOf("Ball.ContactBegin:Ground"), 1);
  EXPECT_EQ(CountOf("Ground.ContactBegin:Ball"), 1);
  EXPECT_EQ(CountOf("Ball.ContactEnd:Ground"), 0);
  ASSERT_FALSE(seen.points.empty());
  EXPECT_GT(seen.normal.y, 0.9f) << "the normal points towards the listening side";
  // Seen from the ball, the other side's velocity is taken relative to its own: a ground at rest
  // minus a ball moving down gives a positive y.
  EXPECT_GT(seen.relativeVelocity.y, 1.0f) << "the ground approached the falling ball";

  // Placing the ball at y = 5 parts the two at once, so a single frame must be enough to report
  // the end.
  ball->GetComponent<RigidBody>()->position(Vec3(0, 5, 0));
  engine.RunFrame(kStep);
  EXPECT_EQ(CountOf("Ball.ContactEnd:Ground"), 1);
  EXPECT_EQ(CountOf("Ground.ContactEnd:Ball"), 1);
}

// An overlap that ends because one side is switched off or destroyed ends silently on
// both sides; switching it on again while overlapping enters anew.
TEST_F(EventTest, OverlapEndedByDisablingOrDestroyingDeliversNoExit) {
  SceneObject* box = StaticBox("Box", Vec3(0), Vec3(1));
  SceneObject* sensor = SweepingTrigger();
  Record(box);
  Record(sensor);
  SweepTo(sensor, 0.0f);
  ASSERT_EQ(CountOf("Sensor.TriggerEnter:Box"), 1);

  box->GetComponent<BoxCollider>()->enabled(false);
  // A few frames with the box switched off let the world drop the overlap; without them the second
  // enter could not occur.
  Run(0.1f);
  box->GetComponent<BoxCollider>()->enabled(true);
  Run(0.1f);
  EXPECT_EQ(CountOf("Sensor.TriggerExit:Box"), 0);
  EXPECT_EQ(CountOf("Sensor.TriggerEnter:Box"), 2);

  // From here on the box pointer must not be used; the sensor sweeps on through the place where
  // the box stood.
  Object::Destroy(box);
  Run(0.1f);
  SweepTo(sensor, 3.0f);
  EXPECT_EQ(CountOf("Sensor.TriggerExit:Box"), 0);
  EXPECT_EQ(CountOf("Box.TriggerExit:Sensor"), 0);
}

// The side registered first hears first: the box its own enter, then the sensor's
// hook destroys it, and it hears nothing more.
TEST_F(EventTest, ListenerDestroyingTheOtherSideInsideAHookIsSafe) {
  SceneObject* box = StaticBox("Box", Vec3(0), Vec3(1));
  SceneObject* sensor = SweepingTrigger();
  struct Destroyer : Component {
    // Destroys the box at once, while its overlap is still being reported, rather than deferring
    // it to a later point in the frame.
    void OnTriggerEnter(Collider& other) override { Object::DestroyImmediate(other.sceneObject()); }
  };
  sensor->AddComponent<Destroyer>();
  Record(box);
  SweepTo(sensor, 3.0f);
  EXPECT_FALSE(SceneObject::Find("Box"));
  EXPECT_EQ(journal, std::vector<std::string>{"Box.TriggerEnter:Sensor"});
}

// Object slots are reused last-freed-first, so ids depend on what lived before; the
// order of notifications must not.
TEST_F(EventTest, NotificationOrderDoesNotDependOnRecycledIds) {
  auto scenario = [this](bool scrambleSlots) {
    // Both runs share the fixture's journal, so the second must not start with the first one's
    // entries.
    journal.clear();
    if (scrambleSlots) {
      std::vector<SceneObject*> spare;
      for (int i = 0; i < 6; ++i) spare.push_back(SceneObject::Create("Spare"));
      // Freed in creation order, the spares hand their slots to the next objects in reverse, so
      // the scenario's ids no longer rise in the order of creation.
      for (SceneObject* object : spare) Object::DestroyImmediate(object);
    }
    SceneObject* ground = StaticBox("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    SceneObject* left = Ball("Left", Vec3(-1, 0.6f, 0));
    SceneObject* right = Ball("Right", Vec3(1, 0.6f, 0));
    for (SceneObject* object : {ground, left, right}) Record(object);
    Run(0.5f);
    // Copied before the objects are destroyed, so nothing journaled during the cleanup can enter
    // the comparison.
    const std::vector<std::string> heard = journal;
    for (SceneObject* object : {ground, left, right}) Object::DestroyImmediate(object);
    return heard;
  };
  const std::vector<std::string> first = scenario(false);
  // Two balls land and both sides of each contact are recorded, which makes four entries; the
  // balls stand 2 apart with radius 0.5 and do not touch each other.
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first.front(), "Ground.ContactBegin:Left");
  EXPECT_EQ(scenario(true), first);
}

}  // namespace
}  // namespace physicstest
