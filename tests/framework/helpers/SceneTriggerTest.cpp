// Reactions to trigger volumes, contacts and key combinations.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/helpers/KeyEvent.h"
#include "framework/helpers/OnCollision.h"
#include "framework/helpers/OnTrigger.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

// Places tagged balls, trigger volumes, a ground box and scripted keys in a bare engine and checks
// which events reach the listeners. Volume() and Ball() build the objects, Steps() runs frames of
// 0.02 s, and the collision and trigger listeners append lines to the journal, which the tests
// then compare. A ball counts when its tag is in the helper's list. The tests that loop over cases
// rebuild the engine for each case, and those that use the journal also clear it, so nothing
// carries over.
constexpr float kStep = 0.02f;

class SceneTriggerTest : public ::testing::Test {
 protected:
  /// A trigger volume 2 wide at the origin carrying an OnTrigger for `tags`.
  Helpers::OnTrigger* Volume(std::vector<std::string> tags) {
    SceneObject* volume = SceneObject::Create("Volume");
    auto* box = volume->AddComponent<platform::BoxCollider>();
    box->size(Vec3(2));
    box->isTrigger(true);
    auto* trigger = volume->AddComponent<Helpers::OnTrigger>();
    // The list arrives by value, so its strings can be moved into the entries.
    for (std::string& tag : tags) trigger->tags.push_back({std::move(tag)});
    trigger->triggerEnter.AddListener(
        [this](SceneObject* other) { journal.push_back("enter " + other->name()); });
    trigger->triggerExit.AddListener(
        [this](SceneObject* other) { journal.push_back("exit " + other->name()); });
    return trigger;
  }
  /// A weightless ball tagged `tag` at `position`.
  SceneObject* Ball(const char* name, const char* tag, Vec3 position) {
    SceneObject* ball = SceneObject::Create(name);
    ball->tag(tag);
    ball->transform()->position(position);
    ball->AddComponent<platform::SphereCollider>()->radius(0.5f);
    // Without gravity a ball does not fall out of the volume; the contact test switches it back
    // on.
    ball->AddComponent<platform::RigidBody>()->useGravity(false);
    return ball;
  }
  void Steps(int count) { engine->RunFrames(count, kStep); }

  std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>();
  std::vector<std::string> journal;
};

TEST_F(SceneTriggerTest, TaggedCollidersEnterAndLeaveTheVolume) {
  Helpers::OnTrigger* trigger = Volume({"Enemy", "Player"});
  SceneObject* player = Ball("Player", "Player", {0, 0, 0});
  // The stranger is inside the volume too, since its centre at 0.5 lies within the half width of
  // 1; its tag alone keeps it out of the journal.
  Ball("Stranger", "Untagged", {0.5f, 0, 0});
  Steps(2);
  EXPECT_EQ(journal, std::vector<std::string>{"enter Player"});

  // The body itself is moved, far past the edge at x = 1, and the steps that follow notice that
  // the overlap has ended.
  player->GetComponent<platform::RigidBody>()->position({10, 0, 0});
  Steps(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"enter Player", "exit Player"}));
  // Neither destroy flag is set, so the volume outlives both events.
  EXPECT_TRUE(trigger->sceneObject()->alive());
}

TEST_F(SceneTriggerTest, AnEmptyTagListNeverFiresNorDestroys) {
  // An empty list matches nobody rather than everybody, and the destroy flag acts on a match, so
  // the ball inside leaves the volume in place.
  Helpers::OnTrigger* trigger = Volume({});
  trigger->destroyOnEnter = true;
  Ball("Player", "Player", {0, 0, 0});
  Steps(3);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(trigger->sceneObject()->alive());
}

TEST_F(SceneTriggerTest, DestroyOnEnterRemovesTheVolumeRightAfterTheEvent) {
  struct Case {
    const char* name;
    bool listened;
  };
  for (const Case& test : {Case{"with a listener", true}, Case{"without one", false}}) {
    SCOPED_TRACE(test.name);
    // The old engine is torn down before the new one is made, so two never exist side by side.
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    journal.clear();
    Helpers::OnTrigger* trigger = Volume({"Player"});
    // Volume() has already added its listeners; removing the enter one shows that the destruction
    // does not depend on somebody listening.
    if (!test.listened) trigger->triggerEnter.RemoveAllListeners();
    trigger->destroyOnEnter = true;
    // The Ref turns false once the object is destroyed, while the plain trigger pointer must not
    // be used after the steps.
    platform::Ref<SceneObject> volume = trigger->sceneObject();
    Ball("Player", "Player", {0, 0, 0});
    Steps(2);
    EXPECT_EQ(journal.size(), test.listened ? 1u : 0u);
    EXPECT_FALSE(volume);
  }
}

TEST_F(SceneTriggerTest, AOneShotVolumeFiresOnceWhenSeveralEnterInOneStep) {
  for (const bool onEnter : {true, false}) {
    SCOPED_TRACE(onEnter ? "destroy on enter" : "destroy on exit");
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    journal.clear();
    Helpers::OnTrigger* trigger = Volume({"Player"});
    (onEnter ? trigger->destroyOnEnter : trigger->destroyOnExit) = true;
    std::vector<SceneObject*> balls;
    // With radius 0.5 the outer balls reach to 0.9 on either side, so all three start wholly
    // inside and enter in the same step. The first match has to use the volume up, or the other
    // two would fire as well.
    for (float x : {-0.4f, 0.0f, 0.4f}) balls.push_back(Ball("Player", "Player", {x, 0, 0}));
    Steps(2);
    if (!onEnter) {
      // The balls leave together, which gives the volume three exits in one step, of which one may
      // be reported.
      for (SceneObject* ball : balls)
        ball->GetComponent<platform::RigidBody>()->position({10, 0, 0});
      Steps(2);
    }
    // In the exit case the journal also holds enter lines, so the count takes just the kind under
    // test.
    const std::size_t fired = static_cast<std::size_t>(std::count_if(
        journal.begin(), journal.end(),
        [&](const std::string& entry) { return entry.starts_with(onEnter ? "enter" : "exit"); }));
    EXPECT_EQ(fired, 1u) << ::testing::PrintToString(journal);
  }
}

TEST_F(SceneTriggerTest, ContactsWithTaggedObjectsBeginAndEnd) {
  SceneObject* ground = SceneObject::Create("Ground");
  // The top of the ground lies at y = 0.5 and the undersides of the balls at 0.7, so a fall of 0.2
  // units within the 25 steps brings contact.
  ground->AddComponent<platform::BoxCollider>()->size({10, 1, 10});
  auto* collision = ground->AddComponent<Helpers::OnCollision>();
  collision->tags = {"Ball"};
  collision->collisionEnter.AddListener(
      [this](SceneObject* other) { journal.push_back("begin " + other->name()); });
  collision->collisionExit.AddListener(
      [this](SceneObject* other) { journal.push_back("end " + other->name()); });
  SceneObject* ball = Ball("Ball", "Ball", {0, 1.2f, 0});
  ball->GetComponent<platform::RigidBody>()->useGravity(true);
  // The rock lands as well, 3 units aside so that the two do not touch, and goes unreported
  // because its tag is not listed.
  SceneObject* other = Ball("Rock", "Rock", {3, 1.2f, 0});
  other->GetComponent<platform::RigidBody>()->useGravity(true);
  Steps(25);
  EXPECT_EQ(journal, std::vector<std::string>{"begin Ball"});

  // Lifting the body to y = 20 breaks the contact, and two frames are too short for it to fall
  // back.
  ball->GetComponent<platform::RigidBody>()->position({0, 20, 0});
  Steps(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"begin Ball", "end Ball"}));
  EXPECT_TRUE(ground->alive());
}

TEST_F(SceneTriggerTest, AKeyCombinationFiresWhenItStartsToBeLetGo) {
  using platform::KeyCode;
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    platform::ScriptedInput script;
    int expected;
  };
  // Frames of 0.1 s: an event at time t arrives in the frame that sees time t.
  std::vector<Case> cases;
  // B's release at 0.3 ends the full combination and fires; A's release at 0.5 finds it already
  // broken and adds nothing.
  cases.push_back({"A and B held, B released",
                   {KeyCode::A, KeyCode::B},
                   platform::ScriptedInput()
                       .KeyDown(0.0, KeyCode::A)
                       .KeyDown(0.1, KeyCode::B)
                       .KeyUp(0.3, KeyCode::B)
                       .KeyUp(0.5, KeyCode::A),
                   1});
  // One key of two does not make the combination, so its release counts for nothing.
  cases.push_back({"A released, B never pressed",
                   {KeyCode::A, KeyCode::B},
                   platform::ScriptedInput().KeyDown(0.0, KeyCode::A).KeyUp(0.2, KeyCode::A),
                   0});
  // Two releases in one frame are a single end of the combination, hence one call and not two.
  cases.push_back({"both let go in one frame",
                   {KeyCode::A, KeyCode::B},
                   platform::ScriptedInput()
                       .KeyDown(0.0, KeyCode::A)
                       .KeyDown(0.0, KeyCode::B)
                       .KeyUp(0.2, KeyCode::A)
                       .KeyUp(0.2, KeyCode::B),
                   1});
  // With no keys, "every listed key is held" would be trivially true, so the empty list needs an
  // answer of its own: no call.
  cases.push_back({"no keys",
                   {},
                   platform::ScriptedInput().KeyDown(0.0, KeyCode::A).KeyUp(0.1, KeyCode::A),
                   0});
  // Not const, since the script is moved out of its case into the input system.
  for (Case& test : cases) {
    SCOPED_TRACE(test.name);
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    auto* keyEvent = SceneObject::Create("Keys")->AddComponent<Helpers::KeyEvent>();
    keyEvent->keys = test.keys;
    int fired = 0;
    keyEvent->keyPress.AddListener([&] { ++fired; });
    platform::InputSystem::Get().SetSource(
        std::make_unique<platform::ScriptedInput>(std::move(test.script)));
    // Ten frames cover a full second, past the last release at 0.5 s.
    engine->RunFrames(10, 0.1f);
    EXPECT_EQ(fired, test.expected);
  }
}

}  // namespace
