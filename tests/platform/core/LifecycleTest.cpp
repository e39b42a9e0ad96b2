/*
 * Steps an engine frame by frame and compares the component hooks that ran with an expected list.
 * Recorder components append "<name>.<Hook>" lines to one journal shared by the whole process, and
 * Take hands those lines over and empties it, so an expectation covers the hooks since the
 * previous Take. The frame time passed to RunFrame matters: 0.02 produces a fixed update here,
 * while 0 produces none. Further tests cover searching, activation through parents, quitting,
 * scenes and which engine is current.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Log.h"
#include "tests/platform/core/Recorder.h"

using namespace platform;
using coretest::Journal;
using coretest::Recorder;

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  // The journal outlives a test, and the fixture's engine is destroyed after the test body, which
  // can log more hooks. Clearing here keeps those lines out of the next test.
  void SetUp() override { Journal().clear(); }
  // Moves the lines out and leaves an empty journal in one step.
  std::vector<std::string> Take() { return std::exchange(Journal(), {}); }
  Engine engine;
};

using Lines = std::vector<std::string>;

TEST_F(Lifecycle, HooksRunInOrderFromCreationToDestruction) {
  SceneObject* object = SceneObject::Create("A");
  object->AddComponent<Recorder>();
  EXPECT_EQ(Take(), (Lines{"A.OnCreate", "A.OnEnable"}));

  // Start is held back until the first frame and runs ahead of the fixed update.
  engine.RunFrame(0.02f);
  EXPECT_EQ(Take(), (Lines{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));

  Object::Destroy(object);
  EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
  // The object still gets its Update and LateUpdate in this frame; the queued destruction follows
  // them.
  engine.RunFrame(0.0f);
  EXPECT_EQ(Take(), (Lines{"A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
  EXPECT_EQ(SceneObject::Find("A"), nullptr);
}

TEST_F(Lifecycle, InactiveObjectCreatesItsComponentsOnFirstActivation) {
  SceneObject* object = SceneObject::Create("A");
  object->SetActive(false);
  // On an inactive object the component exists at once, but its OnCreate waits for the first
  // activation.
  auto* recorder = object->AddComponent<Recorder>();
  engine.RunFrame(0.02f);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(recorder->isActiveAndEnabled());

  object->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"A.OnCreate", "A.OnEnable"}));
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"A.OnDisable", "A.OnEnable"})) << "creation runs once";
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButNeitherEnabledNorStarted) {
  SceneObject* object = SceneObject::Create("A");
  object->SetActive(false);
  auto* recorder = object->AddComponent<Recorder>();
  // Must come before SetActive(true), otherwise activation would run OnEnable together with
  // OnCreate.
  recorder->enabled(false);
  object->SetActive(true);
  engine.RunFrame(0.02f);
  EXPECT_EQ(Take(), (Lines{"A.OnCreate"}));
  recorder->enabled(true);
  // Start was not used up by the earlier frame: it waits until the component has been enabled.
  engine.RunFrame(0.0f);
  EXPECT_EQ(Take(), (Lines{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, DestructionRunsChildrenBeforeParentsAndEmptiesRefs) {
  SceneObject* parent = SceneObject::Create("P");
  SceneObject* child = SceneObject::Create("C");
  child->transform()->SetParent(parent->transform());
  parent->AddComponent<Recorder>();
  auto* childRecorder = child->AddComponent<Recorder>();
  Ref<Recorder> ref = childRecorder;
  Take();

  Object::Destroy(parent);
  engine.RunFrame(0.0f);
  const Lines lines = Take();
  // The frame also logs Start, Update and LateUpdate for both recorders before the destruction, so
  // just the last four lines are compared.
  const Lines tail(lines.end() - 4, lines.end());
  EXPECT_EQ(tail, (Lines{"C.OnDisable", "C.OnDestroy", "P.OnDisable", "P.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(Lifecycle, DestroyImmediateAndDestroyingOneComponent) {
  SceneObject* object = SceneObject::Create("A");
  auto* first = object->AddComponent<Recorder>();
  auto* idle = object->AddComponent<coretest::Idle>();
  Ref<coretest::Idle> idleRef = idle;
  Take();

  // Destroying a component rather than its object removes that component alone, again at the end
  // of the frame.
  Object::Destroy(first);
  engine.RunFrame(0.0f);
  // Start still runs, since the component is alive until the frame ends.
  EXPECT_EQ(Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
  EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(object->GetComponent<coretest::Idle>(), idle) << "the other component stays";

  Ref<SceneObject> objectRef = object;
  // Needs no frame: both references are empty as soon as the call returns.
  Object::DestroyImmediate(object);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(idleRef);
}

TEST_F(Lifecycle, ManyComponentsKeepTheirOrderAndAllLeaveWithTheirObject) {
  // More than a scene object keeps inside itself, so the list moves to the heap.
  const std::size_t before = Object::LiveCount();
  SceneObject* object = SceneObject::Create("A");
  std::vector<Component*> added;
  // Indices 0, 3 and 6 become Recorders and the other six become Idle, so the kinds are mixed
  // along the list.
  for (int i = 0; i < 9; ++i) {
    if (i % 3 == 0) {
      added.push_back(object->AddComponent<Recorder>());
    } else {
      added.push_back(object->AddComponent<coretest::Idle>());
    }
  }
  // Index 4 is an Idle (4 % 3 is 1), which leaves all three Recorders for the hook check below.
  Object::Destroy(added[4]);
  engine.RunFrame(0.02f);
  added.erase(added.begin() + 4);
  const auto& components = object->components();
  // The extra entry is the transform, which sits at index 0 and shifts the added components by
  // one.
  ASSERT_EQ(components.size(), added.size() + 1);
  EXPECT_EQ(components[0].get(), object->transform());
  for (std::size_t i = 0; i < added.size(); ++i) EXPECT_EQ(components[i + 1].get(), added[i]);
  Take();

  Object::Destroy(object);
  engine.RunFrame(0.02f);
  const Lines lines = Take();
  ASSERT_GE(lines.size(), 6u);
  const Lines tail(lines.end() - 6, lines.end());
  // Within one object every OnDisable comes before the first OnDestroy; three Recorders with two
  // hooks each give the six lines.
  EXPECT_EQ(tail, (Lines{"A.OnDisable", "A.OnDisable", "A.OnDisable", "A.OnDestroy", "A.OnDestroy",
                         "A.OnDestroy"}));
  engine.RunFrame(0.02f);
  EXPECT_TRUE(Take().empty()) << "no hook list keeps a destroyed component";
  EXPECT_EQ(Object::LiveCount(), before);
}

TEST_F(Lifecycle, TransformCannotBeDestroyed) {
  CaptureLog log;
  SceneObject* object = SceneObject::Create("A");
  // The request is refused with an error, and the transform is still there after the frame in
  // which a destruction would have happened.
  Object::Destroy(object->transform());
  engine.RunFrame(0.0f);
  EXPECT_NE(object->transform(), nullptr);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "a transform cannot be removed"));
}

TEST_F(Lifecycle, ComponentsAddedDuringAPassWaitForTheNextFrame) {
  struct Spawner : Component {
    void Update() override {
      // The flag limits this to one Recorder, so the second frame logs a single set of hooks.
      if (!spawned) {
        spawned = true;
        sceneObject()->AddComponent<Recorder>();
      }
    }
    bool spawned = false;
  };
  SceneObject* object = SceneObject::Create("A");
  object->AddComponent<Spawner>();
  engine.RunFrame(0.0f);
  // Creation and enabling happen inside AddComponent, but the newcomer gets no LateUpdate,
  // although that pass comes after the Update that added it.
  EXPECT_EQ(Take(), (Lines{"A.OnCreate", "A.OnEnable"}));
  engine.RunFrame(0.0f);
  EXPECT_EQ(Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, ComponentDestroyedByAnotherDuringUpdateIsSkipped) {
  struct Killer : Component {
    void Update() override {
      // The reference empties once the victim is gone, so later updates skip the call.
      if (victim) Object::DestroyImmediate(victim.Get());
    }
    Ref<Component> victim;
  };
  SceneObject* a = SceneObject::Create("A");
  SceneObject* b = SceneObject::Create("B");
  // Killer is added before the Recorder so that its Update comes first and the victim is gone
  // before its own turn.
  auto* killer = a->AddComponent<Killer>();
  killer->victim = b->AddComponent<Recorder>();
  Take();
  engine.RunFrame(0.0f);
  // B.Start is present because B was started before Killer's Update ran; B.Update and B.LateUpdate
  // are missing because the component was already destroyed.
  EXPECT_EQ(Take(), (Lines{"B.Start", "B.OnDisable", "B.OnDestroy"}));
}

TEST_F(Lifecycle, FindByTypeSkipsInactiveUnlessAsked) {
  SceneObject* active = SceneObject::Create("Active");
  SceneObject* hidden = SceneObject::Create("Hidden");
  hidden->AddComponent<coretest::Idle>();
  hidden->SetActive(false);
  // The one Idle so far sits on an inactive object, so the plain search finds nothing and passing
  // true finds it.
  EXPECT_EQ(FindObjectOfType<coretest::Idle>(), nullptr);
  EXPECT_NE(FindObjectOfType<coretest::Idle>(true), nullptr);
  auto* idle = active->AddComponent<coretest::Idle>();
  EXPECT_EQ(FindObjectOfType<coretest::Idle>(), idle);
  EXPECT_EQ(FindObjectsOfType<coretest::Idle>(true).size(), 2u);
  // Search by name skips inactive objects too.
  EXPECT_EQ(SceneObject::Find("Hidden"), nullptr);
}

TEST_F(Lifecycle, ActivationPropagatesThroughTheHierarchy) {
  SceneObject* root = SceneObject::Create("R");
  SceneObject* child = SceneObject::Create("C");
  SceneObject* grandchild = SceneObject::Create("G");
  child->transform()->SetParent(root->transform());
  grandchild->transform()->SetParent(child->transform());
  grandchild->AddComponent<Recorder>();
  child->SetActive(false);
  Take();
  // Switching the root off and on must not override the child's own inactive state, so the
  // grandchild sees no change at all.
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_TRUE(Take().empty()) << "grandchild stays inactive under its inactive parent";
  EXPECT_FALSE(grandchild->activeInHierarchy());
  child->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"G.OnEnable"}));
  // Re-parenting under an inactive object deactivates.
  SceneObject* off = SceneObject::Create("Off");
  off->SetActive(false);
  // The child's own flag is still on; the inactive new parent is what disables the grandchild's
  // component.
  child->transform()->SetParent(off->transform());
  EXPECT_EQ(Take(), (Lines{"G.OnDisable"}));
}

TEST_F(Lifecycle, GetComponentInChildrenAndParents) {
  SceneObject* root = SceneObject::Create("R");
  SceneObject* child = SceneObject::Create("C");
  child->transform()->SetParent(root->transform());
  auto* idle = child->AddComponent<coretest::Idle>();
  EXPECT_EQ(root->GetComponentInChildren<coretest::Idle>(), idle);
  // The upward search starts at the object itself, so the child finds its own component, while the
  // root, which has none, does not look down.
  EXPECT_EQ(child->GetComponentInParent<coretest::Idle>(), idle);
  EXPECT_EQ(root->GetComponentInParent<coretest::Idle>(), nullptr);
  child->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<coretest::Idle>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<coretest::Idle>(true), idle);
}

TEST_F(Lifecycle, QuitReachesLiveComponentsOnce) {
  struct Quitter : Component {
    void OnApplicationQuit() override { ++quits; }
    int quits = 0;
  };
  auto* quitter = SceneObject::Create("A")->AddComponent<Quitter>();
  // The component is still alive after quitting, which is why its counter can be read; the second
  // call must not notify it again.
  engine.Quit();
  engine.Quit();
  EXPECT_EQ(quitter->quits, 1);
}

TEST_F(Lifecycle, EngineTeardownDestroysEverythingAndFreesSlots) {
  const std::size_t before = Object::LiveCount();
  {
    // Becomes the current engine while it lives, so the object below belongs to it and goes away
    // with it at the end of the block.
    Engine inner;
    SceneObject* a = SceneObject::Create("Inner");
    a->AddComponent<Recorder>();
    // Drops the creation hooks, leaving just the ones logged by the teardown.
    Take();
  }
  EXPECT_EQ(Take(), (Lines{"Inner.OnDisable", "Inner.OnDestroy"}));
  EXPECT_EQ(Object::LiveCount(), before);
  // Destroying the inner engine makes the fixture's engine current again.
  EXPECT_EQ(&Engine::Current(), &engine);
}

}  // namespace

namespace {

TEST(Scenes, ObjectsMadeWhenEverySceneIsClosedGoToANewEmptyOne) {
  Engine engine;
  SceneObject::Create("Doomed");
  // Takes effect without a frame: the scene's objects are gone and no scene is active afterwards.
  engine.CloseScene(*engine.activeScene());
  EXPECT_EQ(engine.activeScene(), nullptr);
  // Creating an object with no active scene opens a new one, named "Untitled", and makes it
  // active.
  EXPECT_NE(SceneObject::Create("Next")->scene(), nullptr);
  EXPECT_EQ(engine.activeScene()->name(), "Untitled");
  EXPECT_EQ(SceneObject::Find("Doomed"), nullptr);
}

}  // namespace

namespace {

TEST(Engines, ReplacingAnEngineKeepsTheNewOneCurrent) {
  auto first = std::make_unique<Engine>();
  auto second = std::make_unique<Engine>();
  // The first engine is no longer current when it dies, so its destructor must leave the current
  // pointer on the second.
  first.reset();
  EXPECT_EQ(Engine::TryCurrent(), second.get());
  second.reset();
  EXPECT_EQ(Engine::TryCurrent(), nullptr);
}

}  // namespace
