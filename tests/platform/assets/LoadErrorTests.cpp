// Broken files: one error naming the file and the JSON path of the bad value, and
// nothing of the file left behind (no objects, no hooks run, no scene added).
#include <gmock/gmock.h>

#include <ostream>
#include <utility>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/SceneManager.h"
#include "tests/platform/assets/ContentFixture.h"

namespace assets_test {
namespace {

using platform::LoadSceneMode;
using platform::SceneManager;
using ::testing::ElementsAre;

// One row of the table below: the files to write and the single error they must produce. The list
// of files may be empty, which is how the missing scene is tested, and the default for the last
// field lets rows that need no preloading leave it out.
struct BrokenFile {
  // Becomes the last part of the test's name, so it must be unique in the table and use only
  // letters, digits and underscores.
  const char* name;
  /// Files to write; the scene under test is always scenes/Bad.json.
  std::vector<std::pair<std::string, std::string>> files;
  // Compared with the whole message, including the "content/" in front of the path, so a change of
  // wording in the loader needs a change here too.
  std::string expected;
  /// Assets loaded before counting objects (they load fine and stay cached).
  std::vector<std::string> preload = {};
};

// Test listings name the case instead of dumping its bytes.
void PrintTo(const BrokenFile& test, std::ostream* out) {
  *out << test.name;
}

// Every scene starts with this object; its Target would log hooks if it came to life.
const std::string kGood =
    R"json({"id": 1, "name": "Good", "components": [{"id": 2, "type": "AssetsTest::Target"}]})json";

// Puts the object under test second, after the good one. Its errors therefore start at /objects/1,
// and the ids 1 and 2 are already taken by the good object and its Target. The duplicate id and
// the parent that is a component both build on this.
std::string SceneWith(const std::string& second) {
  return R"json({"objects": [)json" + kGood + ", " + second + "]}";
}
// Wraps the fields in a Mover that is the first component of object 3, which fixes the path of
// every value in it to /objects/1/components/0/fields/. The text goes in as it is, so callers must
// pass a complete JSON object.
std::string MoverWith(const std::string& fields) {
  return SceneWith(R"json({"id": 3, "name": "Bad", "components": [
    {"type": "AssetsTest::Mover", "fields": )json" +
                   fields + "}]}");
}
// Pairs the text with the one path that the parameterised test loads. The text is taken by value
// and moved on, because one case is 100,000 characters long.
std::pair<std::string, std::string> Scene(std::string text) {
  return {"scenes/Bad.json", std::move(text)};
}

// Namespace-level strings in one source file are initialised from top to bottom. This prefix, the
// one below and the good object must therefore stay above the table that joins them.
const std::string kFile = "content/scenes/Bad.json: ";
// Fits only scenes built with MoverWith, where the faulty component is the first of the second
// object.
const std::string kFields = kFile + "/objects/1/components/0/fields/";

// Numbers are judged before they are narrowed: 4294967299 is 2^32 + 3 and would wrap to a harmless
// 3 in a 32-bit int. Columns count from 1, so in the bad JSON the stray brace after the comma is
// column 30. A fault in a nested file is reported as a chain, with the outer path first and then
// the file and path inside it. New rows should break one thing only, since exactly one error is
// expected.
const BrokenFile kBrokenFiles[] = {
    {"MissingFile", {}, kFile + "no such file"},
    {"BadJson",
     {Scene(R"json({"objects": [{"name": "Good",}]})json")},
     kFile + "line 1, column 30: not valid JSON: syntax error while parsing object key - "
             "unexpected '}'; expected string literal"},
    {"UnknownType",
     {Scene(SceneWith(R"json({"components": [{"type": "AssetsTest::Nope"}]})json"))},
     kFile + "/objects/1/components/0/type: unknown component type \"AssetsTest::Nope\""},
    {"NotAComponentType",
     {Scene(SceneWith(R"json({"components": [{"type": "AssetsTest::Settings"}]})json"))},
     kFile + "/objects/1/components/0/type: AssetsTest::Settings is not a component type"},
    {"TransformAsComponent",
     {Scene(SceneWith(R"json({"components": [{"type": "platform::Transform"}]})json"))},
     kFile + "/objects/1/components/0/type: the transform is given by the object's "
             "\"transform\""},
    {"UnknownField",
     {Scene(MoverWith(R"json({"sped": 1})json"))},
     kFields + "sped: Mover has no authored field sped"},
    {"UnknownObjectKey",
     {Scene(SceneWith(R"json({"nmae": "Typo"})json"))},
     kFile + "/objects/1/nmae: unknown key \"nmae\" in a scene object (known keys: id, name, tag, "
             "layer, active, parent, transform, components)"},
    {"WrongKindOfField",
     {Scene(MoverWith(R"json({"speed": "fast"})json"))},
     kFields + "speed: expected a number, found a text"},
    {"IntegerBeyondItsType",
     {Scene(MoverWith(R"json({"count": 4294967299})json"))},
     kFields + "count: expected a value from -2147483648 to 2147483647, found 4294967299"},
    {"NumberOutsideItsRange",
     {Scene(MoverWith(R"json({"speed": -0.5})json"))},
     kFields + "speed: expected a value from 0 to 100, found -0.5"},
    {"TooManyParticles",
     {Scene(SceneWith(R"json({"components": [
        {"type": "platform::ParticleSystem", "fields": {"maxParticles": 2147483647}}]})json"))},
     kFile + "/objects/1/components/0/fields/maxParticles: expected a value from 0 to 100000, "
             "found 2147483647"},
    {"ParticlesBornFasterThanCounted",
     {Scene(SceneWith(R"json({"components": [
        {"type": "platform::ParticleSystem", "fields": {"emissionRate": 1e30}}]})json"))},
     kFile + "/objects/1/components/0/fields/emissionRate: expected a value from 0 to 1000000, "
             "found 1e+30"},
    {"TooManyRopeSubsteps",
     {Scene(SceneWith(R"json({"components": [
        {"type": "platform::Rope", "fields": {"substeps": 2147483647}}]})json"))},
     kFile + "/objects/1/components/0/fields/substeps: expected a value from 1 to 100, found "
             "2147483647"},
    {"EnumBelowItsMembers",
     {Scene(MoverWith(R"json({"mode": -1})json"))},
     kFields + "mode: expected a value of AssetsTest::Mode: one of 0 (Idle), 1 (Run), 2 (Fly); "
               "found -1"},
    {"EnumPastItsMembers",
     {Scene(MoverWith(R"json({"mode": 255})json"))},
     kFields + "mode: expected a value of AssetsTest::Mode: one of 0 (Idle), 1 (Run), 2 (Fly); "
               "found 255"},
    {"EnumAtTheIntLimit",
     {Scene(MoverWith(R"json({"mode": 2147483647})json"))},
     kFields + "mode: expected a value of AssetsTest::Mode: one of 0 (Idle), 1 (Run), 2 (Fly); "
               "found 2147483647"},
    {"FloatBeyondAFloat",
     {Scene(MoverWith(R"json({"weights": [1, -1e39]})json"))},
     kFields + "weights/1: expected a value from -3.4028234663852886e+38 to "
               "3.4028234663852886e+38, found -1e+39"},
    {"NumberBeyondADouble",
     {Scene(MoverWith(R"json({"speed": 1e999})json"))},
     kFile + "not valid JSON: number overflow parsing '1e999'"},
    {"NestedTooDeep",
     {Scene(R"json({"objects": [{"name": )json" + std::string(100000, '['))},
     kFile + "nested deeper than 128 levels"},
    {"WrongKindInList",
     {Scene(MoverWith(R"json({"weights": [1, "x"]})json"))},
     kFields + "weights/1: expected a number, found a text"},
    {"WrongKindInRecord",
     {Scene(MoverWith(R"json({"range": {"min": true}})json"))},
     kFields + "range/min: expected a number, found a boolean"},
    {"WrongKindOfPosition",
     {Scene(SceneWith(R"json({"transform": {"position": [1, 2]}})json"))},
     kFile + "/objects/1/transform/position: expected a list of 3 numbers, found a list"},
    {"DanglingReference",
     {Scene(MoverWith(R"json({"target": {"ref": 99}})json"))},
     kFields + "target/ref: no object or component with id 99 in this file"},
    {"ReferenceToObjectWithoutTheComponent",
     {Scene(MoverWith(R"json({"target": {"ref": 3}})json"))},
     kFields + "target: the referenced object is a SceneObject, not the kind this field holds"},
    {"UnknownOperation",
     {Scene(MoverWith(R"json({"onFire": [{"target": {"ref": 2}, "operation": "Explode"}]})json"))},
     kFields + "onFire/0/operation: Target has no operation Explode"},
    {"DuplicateId",
     {Scene(SceneWith(R"json({"id": 2, "name": "Twin"})json"))},
     kFile + "/objects/1/id: duplicate id 2 (already used at /objects/0/components/0)"},
    {"UnknownParent",
     {Scene(SceneWith(R"json({"name": "Orphan", "parent": 42})json"))},
     kFile + "/objects/1/parent: no scene object with id 42 in this file"},
    {"ParentIsAComponent",
     {Scene(SceneWith(R"json({"name": "Odd", "parent": 2})json"))},
     kFile + "/objects/1/parent: id 2 is a component, not a scene object"},
    {"ParentCycle",
     {Scene(R"json({"objects": [{"id": 1, "parent": 3}, {"id": 3, "parent": 1}]})json")},
     kFile + "/objects/1/parent: a scene object cannot be its own ancestor (parent 1 is this "
             "object or lies below it)"},
    {"UnknownLayerName",
     {Scene(SceneWith(R"json({"layer": "Nope"})json"))},
     kFile + "/objects/1/layer: unknown layer name \"Nope\" (layer names come from "
             "content/physics/layers.json)"},
    {"MissingTemplate",
     {Scene(SceneWith(R"json({"template": "templates/Missing.json"})json"))},
     kFile + "/objects/1/template: cannot load template templates/Missing.json: "
             "content/templates/Missing.json: no such file"},
    {"BrokenTemplate",
     {Scene(SceneWith(R"json({"template": "templates/Broken.json"})json")),
      {"templates/Broken.json", R"json({"objects": [{"components": [
        {"type": "AssetsTest::Mover", "fields": {"speed": "fast"}}]}]})json"}},
     kFile + "/objects/1/template: cannot load template templates/Broken.json: "
             "content/templates/Broken.json: /objects/0/components/0/fields/speed: expected a "
             "number, found a text"},
    {"TemplateWithTwoRoots",
     {Scene(SceneWith(R"json({"template": "templates/Two.json"})json")),
      {"templates/Two.json", R"json({"objects": [{"name": "A"}, {"name": "B"}]})json"}},
     kFile + "/objects/1/template: cannot load template templates/Two.json: "
             "content/templates/Two.json: /objects: a template needs exactly one root object, "
             "found 2"},
    {"CycleOfTemplates",
     {Scene(SceneWith(R"json({"template": "templates/A.json"})json")),
      {"templates/A.json",
       R"json({"objects": [{"id": 1}, {"template": "templates/B.json", "parent": 1}]})json"},
      {"templates/B.json",
       R"json({"objects": [{"id": 1}, {"template": "templates/A.json", "parent": 1}]})json"}},
     kFile + "/objects/1/template: cannot load template templates/A.json: "
             "content/templates/A.json: /objects/1/template: cannot load template "
             "templates/B.json: content/templates/B.json: /objects/1/template: cannot load "
             "template templates/A.json: templates/A.json -> templates/B.json -> "
             "templates/A.json form a cycle of files that need each other"},
    {"MissingAsset",
     {Scene(MoverWith(R"json({"settings": {"asset": "assets/None.json"}})json"))},
     kFields + "settings/asset: cannot load asset assets/None.json: content/assets/None.json: "
               "no such file"},
    {"AssetOfAnotherType",
     {Scene(MoverWith(R"json({"settings": {"asset": "assets/Other.json"}})json")),
      {"assets/Other.json", R"json({"type": "AssetsTest::OtherAsset"})json"}},
     kFields + "settings: the referenced object is a OtherAsset, not the kind this field holds",
     {"assets/Other.json"}},
    {"AssetPathOutsideContent",
     {Scene(MoverWith(R"json({"settings": {"asset": "../Outside.json"}})json"))},
     kFields + "settings/asset: cannot load asset ../Outside.json: content path "
               "../Outside.json leaves the content folder"},
};

// Joins the content fixture with the table. Each row runs in a fixture of its own, with a fresh
// engine and an empty folder, so files and cached assets do not carry over from one row to the
// next.
class LoadErrorTest : public ContentTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(LoadErrorTest, LogsOneMessageWithFileAndPathAndLoadsNothing) {
  const BrokenFile& broken = GetParam();
  // Writes the templates and assets of the row along with the scene, so that a nested file is
  // there to be read when the scene asks for it.
  for (const auto& [path, text] : broken.files) Write(path, text);
  for (const std::string& path : broken.preload) {
    // A healthy asset that a broken scene refers to stays cached after the failure. Had it been
    // loaded by the scene, the count would end one higher and look like a leftover of that scene,
    // so it is loaded before counting.
    ASSERT_NE(platform::AssetDatabase::Current().LoadAsset(path), nullptr);
  }
  // Must stay after the preloading and before the scene load, so that the comparison covers the
  // failed load alone.
  const std::size_t liveBefore = platform::Object::LiveCount();

  // Additive loading leaves the scene that is already open in place, so the object count and the
  // scene count can be compared with those before the call.
  EXPECT_EQ(SceneManager::LoadScene("scenes/Bad.json", LoadSceneMode::Additive), nullptr);

  // Demands exactly one entry. When templates fail inside templates, the inner errors must be
  // folded into the outer message and not logged for each file on the way.
  EXPECT_THAT(Errors(), ElementsAre(broken.expected));
  EXPECT_EQ(platform::Object::LiveCount(), liveBefore);
  // The one scene is the one that was there before the load.
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  // Start hooks wait for the next frame, so the journal is checked only after one has run. An
  // object that had slipped through would log its start here.
  RunFrame();
  EXPECT_TRUE(Journal().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, LoadErrorTest, ::testing::ValuesIn(kBrokenFiles),
                         [](const ::testing::TestParamInfo<BrokenFile>& test) {
                           // Names each test after its row, for example
                           // Files/LoadErrorTest.LogsOneMessageWithFileAndPathAndLoadsNothing/BadJson.
                           // Without this, rows would be told apart by index only.
                           return std::string(test.param.name);
                         });

TEST_F(ContentTest, AChainOfTemplatesDeeperThanTheLimitFailsNamingItsStart) {
  // Each template names the next, with no cycle: loading must not recurse 10,000 deep.
  constexpr int kChain = 10000;
  for (int i = 0; i < kChain; ++i) {
    // The last template, number 9999, gets no child, so the chain ends there and does not name a
    // file that was never written. The others get a leading comma because the child follows the
    // root object in the list.
    const std::string next = i + 1 < kChain ? R"(, {"template": "templates/T)" +
                                                  std::to_string(i + 1) + R"(.json", "parent": 1})"
                                            : "";
    // For i = 0 this writes {"objects": [{"id": 1}, {"template": "templates/T1.json", "parent":
    // 1}]}. The child hangs below object 1, which keeps each template at the one root it must
    // have.
    Write("templates/T" + std::to_string(i) + ".json", R"({"objects": [{"id": 1})" + next + "]}");
  }
  Write("scenes/Bad.json", SceneWith(R"json({"template": "templates/T0.json"})json"));
  // Counted before the load so that the templates opened on the way down, and given up when the
  // limit was hit, can be seen to be gone.
  const std::size_t liveBefore = platform::Object::LiveCount();
  EXPECT_EQ(SceneManager::LoadScene("scenes/Bad.json", LoadSceneMode::Additive), nullptr);
  // An assertion, because the next check takes the first error and there must be one.
  ASSERT_EQ(Errors().size(), 1u);
  // T0 to T63 are 64 files, so T64 is the first one past the limit and is the one named. Only this
  // part is compared, since the scene's own path stands in front of it.
  EXPECT_THAT(Errors().front(),
              ::testing::HasSubstr("templates/T0.json needs files nested more than 64 deep (at "
                                   "templates/T64.json)"));
  EXPECT_EQ(platform::Object::LiveCount(), liveBefore);

  // A chain within the limit loads.
  Write("templates/T40.json", R"({"objects": [{"id": 1}]})");
  // T40 now has no child, so the chain is T0 to T40, 41 files and under the limit. The same paths
  // took part in the failed load, so this also shows that the failure did not stick to them.
  EXPECT_NE(platform::AssetDatabase::Current().LoadTemplate("templates/T0.json"), nullptr);
}

TEST_F(ContentTest, ABrokenTemplateIsNotCachedAndLoadsOnceMended) {
  // A tag must be text; the number makes the load fail after the file has been read as valid JSON.
  Write("templates/Peg.json", R"json({"objects": [{"name": "Peg", "tag": 5}]})json");
  platform::AssetDatabase& database = platform::AssetDatabase::Current();
  EXPECT_EQ(database.LoadTemplate("templates/Peg.json"), nullptr);
  EXPECT_THAT(Errors(), ElementsAre("content/templates/Peg.json: /objects/0/tag: expected a "
                                    "text, found an integer"));
  // A failed template must not be remembered, or the load after the file is mended would not read
  // the new text.
  EXPECT_FALSE(database.IsLoaded("templates/Peg.json"));

  Write("templates/Peg.json", R"json({"objects": [{"name": "Peg", "tag": "Peg"}]})json");
  // Same path and same database as the failed call; only the file has changed.
  platform::SceneObject* peg = database.LoadTemplate("templates/Peg.json");
  ASSERT_NE(peg, nullptr);
  EXPECT_EQ(peg->tag(), "Peg");
}

}  // namespace
}  // namespace assets_test
