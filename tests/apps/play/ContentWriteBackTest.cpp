/*
 * Follows an edited value on its way back into a content file. The table of cases gives
 * ApplyChange a parsed document and a change whose origin says where the value belongs, and
 * compares the whole document afterwards. TidyFloats is checked by itself, for the text its
 * numbers get. The SaveChanges tests work on real files under a temporary content root, with an
 * engine alive, and look at the bytes on disk, since a refused change must leave them as they
 * were.
 */
#include "apps/play/inspector/ContentWriteBack.h"

#include <gtest/gtest.h>

#include "platform/assets/ContentRoot.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "tests/support/TempFolder.h"

namespace {

using content_tool::Document;
using inspector::ApplyChange;
using inspector::Change;
using Kind = platform::ObjectOrigin::Kind;

// `before` and `after` are JSON texts. `name` becomes the end of the test's name, so it must be
// unique and consist of letters, digits and underscores.
struct ApplyCase {
  const char* name;
  const char* before;
  Change change;
  const char* after;
};

// Builds a change for the table. `component` is the index in the entry's component list, or -1
// where none is meant; `target` is the id an override aims at, and 0 in the cases that are not
// instance members. `transformKey` names the one part of a transform to set. The file name is the
// same for all cases, as ApplyChange is given the document itself.
Change Make(Kind kind, const char* entry, int component, std::int64_t target, const char* key,
            Document value, const char* transformKey = "") {
  return Change{
      {kind, "scenes/S.json", entry, component, target}, key, transformKey, std::move(value)};
}

class ApplyChangeTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyChangeTest, PutsTheValueWhereTheOriginSays) {
  Document document = Document::parse(GetParam().before);
  std::string error;
  ASSERT_TRUE(ApplyChange(document, GetParam().change, error)) << error;
  // The whole document is compared, so a value that also landed in a second place would fail.
  EXPECT_EQ(document, Document::parse(GetParam().after));
}

// Missing containers are created: a component without fields gets them, an instance without
// overrides gets the list. An override that already has the target is extended: with target 7
// present, speed joins y in the same entry and the entry for target 3 stays as it is. In a
// transform only the named part is set, so an existing scale survives a new position.
INSTANTIATE_TEST_SUITE_P(
    Places, ApplyChangeTest,
    ::testing::Values(
        ApplyCase{"ComponentField",
                  R"({"objects": [{"components": [{"type": "T", "fields": {"a": 1, "b": 2}}]}]})",
                  Make(Kind::Component, "/objects/0", 0, 0, "a", 5),
                  R"({"objects": [{"components": [{"type": "T", "fields": {"a": 5, "b": 2}}]}]})"},
        ApplyCase{
            "ComponentWithoutFields",
            R"({"objects": [{"components": [{"type": "T"}, {"type": "U"}]}]})",
            Make(Kind::Component, "/objects/0", 1, 0, "a", true),
            R"({"objects": [{"components": [{"type": "T"}, {"type": "U", "fields": {"a": true}}]}]})"},
        ApplyCase{
            "NewOverride", R"({"objects": [{"template": "t.json"}]})",
            Make(Kind::InstanceMember, "/objects/0", -1, 7, "speed", 2.5),
            R"({"objects": [{"template": "t.json", "overrides": [{"target": 7, "fields": {"speed": 2.5}}]}]})"},
        ApplyCase{
            "ExistingOverride",
            R"({"objects": [{"template": "t.json", "overrides": [{"target": 3, "fields": {"x": 1}}, {"target": 7, "fields": {"y": 1}}]}]})",
            Make(Kind::InstanceMember, "/objects/0", -1, 7, "speed", 2.5),
            R"({"objects": [{"template": "t.json", "overrides": [{"target": 3, "fields": {"x": 1}}, {"target": 7, "fields": {"y": 1, "speed": 2.5}}]}]})"},
        ApplyCase{
            "InstanceChildTransform", R"({"objects": [{"template": "t.json"}]})",
            Make(Kind::InstanceMember, "/objects/0", -1, 2, "transform",
                 Document::parse("[0, 1, 0]"), "position"),
            R"({"objects": [{"template": "t.json", "overrides": [{"target": 2, "fields": {"transform": {"position": [0, 1, 0]}}}]}]})"},
        ApplyCase{
            "SceneObjectTransform",
            R"({"objects": [{"name": "A"}, {"name": "B", "transform": {"scale": [2, 2, 2]}}]})",
            Make(Kind::SceneObject, "/objects/1", -1, 0, "transform", Document::parse("[1, 2, 3]"),
                 "position"),
            R"({"objects": [{"name": "A"}, {"name": "B", "transform": {"scale": [2, 2, 2], "position": [1, 2, 3]}}]})"},
        ApplyCase{"AssetField", R"({"type": "Game::PegData", "fields": {"moneyValue": 1}})",
                  Make(Kind::Asset, "", -1, 0, "moneyValue", 3),
                  R"({"type": "Game::PegData", "fields": {"moneyValue": 3}})"}),
    [](const auto& place) { return std::string(place.param.name); });

TEST(ApplyChangeErrors, AnEntryNoLongerInTheFileIsRefused) {
  Document document = Document::parse(R"({"objects": [{"name": "A"}]})");
  // A copy, to show that the refusal left nothing half done, such as entries added to fill the
  // list up to index 4.
  const Document before = document;
  std::string error;
  EXPECT_FALSE(ApplyChange(document, Make(Kind::Component, "/objects/4", 0, 0, "a", 1), error));
  EXPECT_NE(error.find("/objects/4"), std::string::npos) << error;
  EXPECT_EQ(document, before);
}

TEST(TidyFloats, WritesTheShortestDecimalOfTheFloat) {
  // Widened to a double, 0.3f is about 0.300000012, and printing that would show the extra digits.
  // The expected 0.3 is the shortest decimal that reads back as the same float.
  EXPECT_EQ(inspector::TidyFloats(Document(static_cast<double>(0.3f))).dump(), "0.3");
  // A whole number loses its decimal point, so 4.0 is written as 4.
  EXPECT_EQ(inspector::TidyFloats(Document(4.0)).dump(), "4");
  // Lists are tidied item by item; the integer and the string pass through unchanged.
  EXPECT_EQ(inspector::TidyFloats(Document::parse("[0.10000000149011612, 1, \"x\"]")).dump(),
            "[0.1,1,\"x\"]");
}

// A content folder of its own, with an asset folder, for one save.
class SaveChangesTest : public ::testing::Test {
 protected:
  SaveChangesTest() {
    platform::ContentRoot::Set(folder.Path());
    std::filesystem::create_directories(folder / "assets");
  }
  // Resets the root while the folder still exists, as members are destroyed after this body.
  ~SaveChangesTest() override { platform::ContentRoot::Set({}); }

  // Comes first so that it outlives the log and the engine, which are destroyed before it.
  platform::testutil::TempFolder folder;
  platform::CaptureLog quiet;
  platform::Engine engine;
  // The final newline belongs to the comparison: a save must keep it along with the spacing.
  const std::string text = "{\"type\": \"Game::PegData\", \"fields\": {\"moneyValue\": 1}}\n";
};

// A change the loader would refuse is not written: the file keeps its bytes, and the
// message is the loader's, naming the file.
TEST_F(SaveChangesTest, AValueTheLoaderRefusesLeavesTheFileUntouched) {
  platform::testutil::WriteBytes(folder / "assets/Kind.json", text);
  // A string for a number field: the document can hold it, but the loader cannot read it as
  // moneyValue.
  std::vector<Change> changes{
      Change{{Kind::Asset, "assets/Kind.json", "", -1, 0}, "moneyValue", "", Document("lots")}};
  std::string message;
  EXPECT_FALSE(inspector::SaveChanges(changes, message));
  EXPECT_NE(message.find("assets/Kind.json"), std::string::npos) << message;
  EXPECT_NE(message.find("moneyValue"), std::string::npos) << message;
  EXPECT_EQ(platform::testutil::ReadBytes(folder / "assets/Kind.json"), text);
  // No check file with this suffix may be left beside the asset after a refusal.
  EXPECT_FALSE(std::filesystem::exists(folder / "assets/Kind.json.inspector-check.json"));

  // The same change with a number goes through, so the refusal above came from the value and not
  // from the file or the origin. Only the 1 in the text becomes 2.5.
  changes.front().value = 2.5;
  EXPECT_TRUE(inspector::SaveChanges(changes, message)) << message;
  EXPECT_EQ(platform::testutil::ReadBytes(folder / "assets/Kind.json"),
            "{\"type\": \"Game::PegData\", \"fields\": {\"moneyValue\": 2.5}}\n");
}

// What the content tool refuses to write, the inspector refuses too: the file (or the
// link's target) keeps its bytes and the message names the file and why.
TEST_F(SaveChangesTest, ALinkOrAReadOnlyFileIsRefusedAndKeptAsItWas) {
  platform::testutil::WriteBytes(folder / "Target.json", text);
  // The link's target lies inside the content root, so it is the link itself that is refused, not
  // a place outside the folder.
  std::filesystem::create_symlink(folder / "Target.json", folder / "assets/Linked.json");
  platform::testutil::WriteBytes(folder / "assets/ReadOnly.json", text);
  std::filesystem::permissions(folder / "assets/ReadOnly.json", std::filesystem::perms::owner_read);
  // `kept` is the file whose bytes must survive: for the link that is its target, for the
  // read-only file the file itself.
  const struct {
    const char* file;
    const char* cause;
    std::filesystem::path kept;
  } cases[] = {{"assets/Linked.json", "symbolic link", folder / "Target.json"},
               {"assets/ReadOnly.json", "read-only", folder / "assets/ReadOnly.json"}};
  for (const auto& refused : cases) {
    std::vector<Change> changes{
        Change{{Kind::Asset, refused.file, "", -1, 0}, "moneyValue", "", Document(2)}};
    std::string message;
    EXPECT_FALSE(inspector::SaveChanges(changes, message)) << refused.file;
    EXPECT_NE(message.find(refused.file), std::string::npos) << message;
    EXPECT_NE(message.find(refused.cause), std::string::npos) << message;
    EXPECT_EQ(platform::testutil::ReadBytes(refused.kept), text) << refused.file;
    EXPECT_FALSE(
        std::filesystem::exists(folder / (std::string(refused.file) + ".inspector-check.json")));
  }
  // Comparing the target's bytes would not reveal a link replaced by a regular file, so the link
  // is checked too.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "assets/Linked.json"));
}

}  // namespace
