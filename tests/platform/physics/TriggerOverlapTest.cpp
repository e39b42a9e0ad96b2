#include <cmath>

#include "platform/math/Quaternion.h"
#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace physicstest {
namespace {

class TriggerOverlapTest : public PhysicsTest {
 protected:
  // Unit box, ball of radius 0.5, or a capsule along x of radius 0.25 reaching 1 each way.
  static Collider* Shape(SceneObject& object, const std::string& kind) {
    if (kind == "Box") return object.AddComponent<BoxCollider>();
    if (kind == "Sphere") return object.AddComponent<SphereCollider>();
    auto* capsule = object.AddComponent<CapsuleCollider>();
    capsule->radius(0.25f);
    capsule->height(2.0f);
    capsule->direction(0);
    return capsule;
  }
};

TEST_F(TriggerOverlapTest, TriggerEntersExactlyWhenTheShapesOverlap) {
  // Each pair just inside and just outside touching, for every way the overlap is
  // decided: face axes, a turned box's corner, crossing edges, a ball on a box's
  // corner, round shapes and capsules; and a pair the layer matrix keeps apart.
  struct Case {
    const char* trigger;
    const char* body;
    Vec3 offset;
    Quat triggerTurn;
    Quat bodyTurn;
    bool overlaps;
    bool ignoredLayers = false;
  };
  const Quat none(1, 0, 0, 0);
  const Quat aboutY = AngleAxis(45, Vec3(0, 1, 0));
  const Quat aboutZ = AngleAxis(45, Vec3(0, 0, 1));
  const Quat aboutX = AngleAxis(45, Vec3(1, 0, 0));
  const Vec3 diagonal = glm::normalize(Vec3(1, 1, 1));
  const std::vector<Case> cases = {
      {"Box", "Box", Vec3(0.98f, 0, 0), none, none, true},
      {"Box", "Box", Vec3(1.02f, 0, 0), none, none, false},
      {"Box", "Box", Vec3(1.19f, 0, 0), aboutY, none, true},
      {"Box", "Box", Vec3(1.22f, 0, 0), aboutY, none, false},
      {"Box", "Box", Vec3(0, 1.40f, 0), aboutZ, aboutX, true},
      {"Box", "Box", Vec3(0, 1.43f, 0), aboutZ, aboutX, false},
      {"Sphere", "Box", Vec3(0, 0.98f, 0), none, none, true},
      {"Sphere", "Box", Vec3(0, 1.02f, 0), none, none, false},
      {"Box", "Sphere", diagonal * 1.30f, none, none, true},
      {"Box", "Sphere", diagonal * 1.40f, none, none, false},
      {"Sphere", "Sphere", Vec3(0, 0, 0.98f), none, none, true},
      {"Sphere", "Sphere", Vec3(0, 0, 1.02f), none, none, false},
      {"Capsule", "Box", Vec3(1.48f, 0, 0), none, none, true},
      {"Capsule", "Box", Vec3(1.52f, 0, 0), none, none, false},
      {"Capsule", "Sphere", Vec3(1.48f, 0, 0), none, none, true},
      {"Capsule", "Sphere", Vec3(1.52f, 0, 0), none, none, false},
      {"Box", "Box", Vec3(0.5f, 0, 0), none, none, false, true},
  };
  Physics::IgnoreLayerCollision(5, 6, true);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Vec3 at(0, 0, 20.0f * static_cast<float>(i));
    names.push_back("Case" + std::to_string(i));
    SceneObject* trigger = SceneObject::Create("Trigger" + std::to_string(i));
    trigger->transform()->SetPositionAndRotation(at, c.triggerTurn);
    Shape(*trigger, c.trigger)->isTrigger(true);
    SceneObject* body = SceneObject::Create(names.back());
    body->transform()->SetPositionAndRotation(at + c.offset, c.bodyTurn);
    Shape(*body, c.body);
    body->AddComponent<RigidBody>()->isKinematic(true);
    Record(body);
    if (c.ignoredLayers) {
      trigger->layer(5);
      body->layer(6);
    }
  }
  Run(0.1f);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const int enters = CountOf(names[i] + ".TriggerEnter:Trigger" + std::to_string(i));
    EXPECT_EQ(enters, cases[i].overlaps ? 1 : 0)
        << cases[i].trigger << " around " << cases[i].body << " (" << names[i] << ")";
  }
}

TEST_F(TriggerOverlapTest, AnOverlapIsHeardFromWhenAListenerArrives) {
  // An overlap nothing hears is not tracked, so a listener added while it lasts hears it
  // begin, and then end once.
  SceneObject* trigger = SceneObject::Create("Trigger");
  Shape(*trigger, "Box")->isTrigger(true);
  SceneObject* ball = Ball("Ball", Vec3(0.5f, 0, 0));
  ball->GetComponent<RigidBody>()->isKinematic(true);
  Run(0.2f);
  Record(ball);
  Run(0.1f);
  EXPECT_EQ(journal, std::vector<std::string>{"Ball.TriggerEnter:Trigger"});
  ball->GetComponent<RigidBody>()->MovePosition(Vec3(5, 0, 0));
  Run(0.1f);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"Ball.TriggerEnter:Trigger", "Ball.TriggerExit:Trigger"}));
}

}  // namespace
}  // namespace physicstest
