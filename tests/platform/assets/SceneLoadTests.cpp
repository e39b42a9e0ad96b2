// Building scenes from files: objects, components, every kind of field, references in
// any order, template instances with overrides, authored events.
#include <gmock/gmock.h>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Scene.h"
#include "tests/platform/assets/ContentFixture.h"

namespace assets_test {
namespace {

using platform::LoadSceneMode;
using platform::SceneManager;
using platform::SceneObject;
using ::testing::ElementsAre;

// Roots are numbered in file order and objects with a parent are not counted. An index past the
// end throws from at(), which fails the test instead of reading beyond the list.
SceneObject* Root(platform::Scene& scene, std::size_t index) {
  return scene.rootObjects().at(index);
}

// Adds nothing to the content fixture; it only groups these tests under a name of their own.
class SceneLoadTest : public ContentTest {};

TEST_F(SceneLoadTest, BuildsObjectsWithForwardReferencesAndRunsHooksBeforeReturning) {
  // A layer's number is its position in this list. "Pegs" follows "Default" and seven empty names,
  // so it is layer 8, which the player's check below expects.
  Write("physics/layers.json",
        R"json({"layers": ["Default", "", "", "", "", "", "", "", "Pegs"]})json");
  Write("assets/Tuning.json",
        R"json({"type": "AssetsTest::Settings", "fields": {"volume": 0.5}})json");
  Write("templates/Spark.json", R"json({"objects": [{"id": 1, "name": "Spark"}]})json");
  // The player refers to the pole (object 3, whose Target is meant) and to the Target
  // of the ghost (component 6) before either is declared.
  Write("scenes/Field.json", R"json({"objects": [
    {"id": 1, "name": "Player", "tag": "Player", "layer": "Pegs",
     "transform": {"position": [1, 2, 3], "rotation": {"euler": [0, 90, 0]}, "scale": [2, 2, 2]},
     "components": [
       {"id": 2, "type": "AssetsTest::Mover", "fields": {
          "speed": 4.5, "count": 3, "label": "runner", "target": {"ref": 3},
          "weights": [0.25, 0.5, 1], "range": {"min": -1, "max": 2}, "mode": 2,
          "settings": {"asset": "assets/Tuning.json"},
          "spawnTemplate": {"template": "templates/Spark.json"}}},
       {"type": "Mover", "enabled": false, "fields": {"target": {"ref": 6}}}]},
    {"id": 3, "name": "Pole", "parent": 1, "layer": 5,
     "transform": {"rotation": [0, 0, 0, 1]}, "components": [{"type": "AssetsTest::Target"}]},
    {"id": 5, "name": "Ghost", "parent": 1, "active": false,
     "components": [{"id": 6, "type": "AssetsTest::Target"}]},
    {"name": "Lamp"}
  ]})json");

  platform::Scene* scene = SceneManager::LoadScene("scenes/Field.json", LoadSceneMode::Additive);

  ASSERT_NE(scene, nullptr);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_EQ(scene->name(), "Field");
  EXPECT_EQ(scene->path(), "scenes/Field.json");
  // No build list was written for this test, and a scene outside the list has the index -1.
  EXPECT_EQ(scene->buildIndex(), -1);
  // Four objects are declared, but the pole and the ghost have a parent, which leaves the player
  // and the lamp as roots.
  ASSERT_EQ(scene->rootObjects().size(), 2u);
  SceneObject* player = Root(*scene, 0);
  EXPECT_EQ(player->name(), "Player");
  EXPECT_EQ(Root(*scene, 1)->name(), "Lamp");
  EXPECT_EQ(player->tag(), "Player");
  EXPECT_EQ(player->layer(), 8);
  EXPECT_EQ(player->transform()->localPosition(), platform::Vec3(1, 2, 3));
  // The file gives this rotation as Euler angles, while the pole uses the form with four numbers.
  // Reading the angle back may round it, hence the tolerance.
  EXPECT_NEAR(player->transform()->localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(player->transform()->localScale(), platform::Vec3(2, 2, 2));

  // The inactive ghost counts too: being inactive does not stop an object from being built and
  // attached.
  ASSERT_EQ(player->transform()->childCount(), 2u);
  SceneObject* pole = player->transform()->GetChild(0)->sceneObject();
  SceneObject* ghost = player->transform()->GetChild(1)->sceneObject();
  EXPECT_EQ(pole->name(), "Pole");
  EXPECT_EQ(pole->layer(), 5);
  EXPECT_FALSE(ghost->activeSelf());
  EXPECT_EQ(pole->scene(), scene);

  std::vector<Mover*> movers;
  // The list follows the order in the file, so index 0 is the mover with all its fields filled and
  // index 1 is the disabled one.
  player->GetComponents(movers);
  ASSERT_EQ(movers.size(), 2u);
  const Mover& mover = *movers[0];
  EXPECT_FLOAT_EQ(mover.speed, 4.5f);
  EXPECT_EQ(mover.count, 3);
  EXPECT_EQ(mover.label, "runner");
  // The reference names the pole, a scene object, but the field holds a Target, so the loader
  // looks for that component on the object.
  EXPECT_EQ(mover.target.Get(), pole->GetComponent<Target>());
  EXPECT_THAT(mover.weights, ElementsAre(0.25f, 0.5f, 1.0f));
  EXPECT_FLOAT_EQ(mover.range.min, -1.0f);
  EXPECT_FLOAT_EQ(mover.range.max, 2.0f);
  EXPECT_EQ(mover.mode, Mode::Fly);
  ASSERT_TRUE(mover.settings);
  EXPECT_FLOAT_EQ(mover.settings->volume, 0.5f);
  // The field shares the database's object, so the scene does not hold a private copy of the
  // asset.
  EXPECT_EQ(mover.settings.Get(),
            platform::AssetDatabase::Current().Load<Settings>("assets/Tuning.json"));
  ASSERT_TRUE(mover.spawnTemplate);
  EXPECT_EQ(mover.spawnTemplate->name(), "Spark");
  // The field refers to the template itself. It has its data but was not brought to life, which
  // happens only to instances.
  EXPECT_FALSE(mover.spawnTemplate->alive());
  EXPECT_FALSE(movers[1]->enabled());
  // This reference names the component by its own id, and it resolves even though the ghost is
  // inactive.
  EXPECT_EQ(movers[1]->target.Get(), ghost->GetComponent<Target>());

  // Parents before children, each object's components in order; the disabled mover
  // is created but not enabled, the inactive ghost gets nothing; start hooks wait for
  // the next frame.
  EXPECT_THAT(Journal(), ElementsAre("Create Mover@Player", "Create Mover@Player",
                                     "Create Target@Pole", "Enable Target@Pole"));
  // Cleared so that the next check lists only what the frame adds.
  Journal().clear();
  RunFrame();
  EXPECT_THAT(Journal(), ElementsAre("Start Target@Pole"));
}

TEST_F(SceneLoadTest, AuthoredEventCallsTheBoundOperations) {
  Write("scenes/Event.json", R"json({"objects": [
    {"id": 1, "name": "Button", "components": [{"type": "AssetsTest::Mover", "fields": {
      "onFire": [{"target": {"ref": 3}, "operation": "Hit"},
                 {"target": {"ref": 3}, "operation": "AddHits", "argument": 10},
                 {"target": {"ref": 2}, "operation": "SetActive", "argument": false}]}}]},
    {"id": 2, "name": "Bell", "components": [{"id": 3, "type": "AssetsTest::Target"}]}
  ]})json");

  platform::Scene* scene = SceneManager::LoadScene("scenes/Event.json", LoadSceneMode::Additive);
  ASSERT_NE(scene, nullptr) << Errors().front();
  Mover* button = Root(*scene, 0)->GetComponent<Mover>();
  Target* bell = Root(*scene, 1)->GetComponent<Target>();
  // Hit adds 1 and AddHits adds its argument of 10, which gives 11 hits. The third call names
  // object 2 and not its component, because SetActive belongs to the scene object.
  button->onFire.Invoke();
  EXPECT_EQ(bell->hits, 11);
  EXPECT_FALSE(bell->sceneObject()->activeSelf());
}

// Provides a template with references inside itself. The tests use it to see whether each copy
// points at its own parts or still at the template's.
class TemplateInstanceTest : public ContentTest {
 protected:
  TemplateInstanceTest() {
    // A peg whose head refers to the peg's own Target, by field and by event.
    Write("templates/Peg.json", R"json({"objects": [
      {"id": 1, "name": "Peg", "components": [{"id": 2, "type": "AssetsTest::Target"}]},
      {"id": 3, "name": "Head", "parent": 1, "transform": {"position": [0, 1, 0]},
       "components": [{"id": 4, "type": "AssetsTest::Mover", "fields": {
         "speed": 1, "target": {"ref": 2},
         "onFire": [{"target": {"ref": 2}, "operation": "Hit"}]}}]}
    ]})json");
  }
};

// Two sets of ids meet here. An override's "target" of 4 or 3 is an id inside Peg.json, the head's
// Mover and the head, while the references 20 and 30 are ids of the scene file.
TEST_F(TemplateInstanceTest, InstancesGetTheirOwnRemappedReferencesAndOverrides) {
  Write("scenes/Orchard.json", R"json({"objects": [
    {"id": 1, "name": "Watcher", "components": [
      {"type": "AssetsTest::Mover", "fields": {"target": {"ref": 20}}}]},
    {"id": 10, "template": "templates/Peg.json", "name": "Peg A",
     "transform": {"position": [5, 0, 0]},
     "overrides": [{"target": 4, "fields": {"speed": 7, "target": {"ref": 30}}},
                   {"target": 3, "fields": {"name": "Big Head", "active": false}}]},
    {"id": 20, "template": "templates/Peg.json", "parent": 1},
    {"id": 30, "name": "Decoy", "components": [{"type": "AssetsTest::Target"}]}
  ]})json");

  platform::Scene* scene = SceneManager::LoadScene("scenes/Orchard.json", LoadSceneMode::Additive);

  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  // Four entries are listed, but the second peg is placed below the watcher, so three are roots.
  ASSERT_EQ(scene->rootObjects().size(), 3u);
  SceneObject* watcher = Root(*scene, 0);
  SceneObject* pegA = Root(*scene, 1);
  SceneObject* decoy = Root(*scene, 2);
  ASSERT_EQ(watcher->transform()->childCount(), 1u);
  SceneObject* pegB = watcher->transform()->GetChild(0)->sceneObject();

  EXPECT_EQ(pegA->name(), "Peg A");
  EXPECT_EQ(pegB->name(), "Peg");
  EXPECT_EQ(pegA->transform()->localPosition(), platform::Vec3(5, 0, 0));
  // Id 20 stands for a whole template instance. The reference reaches the Target on that
  // instance's root, although the watcher comes earlier in the file.
  EXPECT_EQ(watcher->GetComponent<Mover>()->target.Get(), pegB->GetComponent<Target>());

  SceneObject* headA = pegA->transform()->GetChild(0)->sceneObject();
  SceneObject* headB = pegB->transform()->GetChild(0)->sceneObject();
  EXPECT_EQ(headA->name(), "Big Head");
  EXPECT_FALSE(headA->activeSelf());
  EXPECT_EQ(headB->name(), "Head");
  EXPECT_TRUE(headB->activeInHierarchy());
  EXPECT_EQ(headB->transform()->localPosition(), platform::Vec3(0, 1, 0));
  Mover* moverA = headA->GetComponent<Mover>();
  Mover* moverB = headB->GetComponent<Mover>();
  EXPECT_FLOAT_EQ(moverA->speed, 7.0f);
  // The override replaced a reference to the peg's own Target with one to an object of the scene.
  EXPECT_EQ(moverA->target.Get(), decoy->GetComponent<Target>());
  EXPECT_FLOAT_EQ(moverB->speed, 1.0f);
  // Without an override, the template's reference to id 2 becomes this copy's Target, not the
  // template's and not the one of Peg A.
  EXPECT_EQ(moverB->target.Get(), pegB->GetComponent<Target>());

  // The bound event of each instance reaches that instance's own peg.
  moverB->onFire.Invoke();
  // The override changed the target field but not the event, so this call still hits Peg A and the
  // decoy stays at 0. Head A is inactive, which does not stop its event from being invoked.
  moverA->onFire.Invoke();
  EXPECT_EQ(pegA->GetComponent<Target>()->hits, 1);
  EXPECT_EQ(pegB->GetComponent<Target>()->hits, 1);
  EXPECT_EQ(decoy->GetComponent<Target>()->hits, 0);

  // The template stayed as its file says, unborn.
  SceneObject* peg = platform::AssetDatabase::Current().LoadTemplate("templates/Peg.json");
  ASSERT_NE(peg, nullptr);
  EXPECT_FALSE(peg->alive());
  EXPECT_EQ(peg->scene(), nullptr);
  Mover* original = peg->transform()->GetChild(0)->sceneObject()->GetComponent<Mover>();
  // Still 1 and not the 7 of Peg A, so overrides are applied to the copy and the cached template
  // can serve the next instance unchanged.
  EXPECT_FLOAT_EQ(original->speed, 1.0f);
  EXPECT_EQ(original->target.Get(), peg->GetComponent<Target>());

  // Roots in file order, each with its subtree; the inactive head of Peg A gets nothing.
  EXPECT_THAT(Journal(),
              ElementsAre("Create Mover@Watcher", "Create Target@Peg", "Enable Target@Peg",
                          "Create Mover@Head", "Create Target@Peg A", "Enable Target@Peg A",
                          "Create Target@Decoy", "Enable Target@Decoy"));
}

// Row places two pegs inside another template, so names, overrides and references must survive
// being copied twice: once into Row and once from Row into the instance.
TEST_F(TemplateInstanceTest, TemplatesNestAndInstantiateFromCode) {
  Write("templates/Row.json", R"json({"objects": [
    {"id": 1, "name": "Row"},
    {"id": 2, "template": "templates/Peg.json", "parent": 1, "name": "Left"},
    {"id": 3, "template": "templates/Peg.json", "parent": 1, "name": "Right",
     "overrides": [{"target": 4, "fields": {"speed": 3}}]}
  ]})json");

  SceneObject* row = platform::AssetDatabase::Current().LoadTemplate("templates/Row.json");
  ASSERT_NE(row, nullptr);
  // Loading a template runs no hooks, even with nested templates in it. This also means that the
  // journal is empty before the copy is made.
  EXPECT_TRUE(Journal().empty());
  SceneObject* copy = SceneObject::Instantiate(*row);

  ASSERT_EQ(copy->transform()->childCount(), 2u);
  SceneObject* right = copy->transform()->GetChild(1)->sceneObject();
  EXPECT_EQ(right->name(), "Right");
  Mover* mover = right->transform()->GetChild(0)->sceneObject()->GetComponent<Mover>();
  // The override belongs to the Row file and became part of its template, so the copy made from
  // code has it without naming it again.
  EXPECT_FLOAT_EQ(mover->speed, 3.0f);
  // The reference must point into this copy's right-hand peg, not into the Row template or the Peg
  // template behind it.
  EXPECT_EQ(mover->target.Get(), right->GetComponent<Target>());
  EXPECT_TRUE(copy->alive());
  // Each peg logs three entries, the create and enable of its Target and the create of its Mover,
  // and Row itself has no components: 2 x 3 = 6.
  EXPECT_EQ(Journal().size(), 6u);
}

}  // namespace
}  // namespace assets_test
