// Filling a level template's spawner: instances of the kinds' templates under it, the
// grid, clearing, the kinds' frequencies, repeatability from a seed, what stays
// untouched, and the files it refuses.
#include <map>
#include <string>

#include "apps/content/SpawnerFile.h"
#include "tests/apps/content/ContentToolFixture.h"

namespace {

using content_tool::Document;
using content_tool::SpawnerFile;

// Adds helpers for the fixture's level, where the spawner is the object with id 3.
class SpawnPegsTest : public content_test::ContentToolTest {
 protected:
  // A failed ASSERT_TRUE leaves only this helper; the calling test still goes on with its next
  // line.
  void Open(SpawnerFile& file, const std::string& spawner = "") {
    std::string error;
    ASSERT_TRUE(file.Open("templates/levels/Field.json", spawner, error)) << error;
  }
  /// The spawner's children in file order.
  static std::vector<Document> Children(const Document& document) {
    // Counts direct children only. An entry without a parent reads as 0 and is passed over, and 3
    // is the spawner's id in kField.
    std::vector<Document> children;
    for (const Document& entry : document["objects"]) {
      if (entry.value("parent", 0) == 3) children.push_back(entry);
    }
    return children;
  }
};

TEST_F(SpawnPegsTest, SpawnedPegsAreTemplateInstancesOnTheGrid) {
  SpawnerFile file;
  Open(file);
  file.Seed(11);
  std::string error;
  ASSERT_TRUE(file.Spawn(9, error)) << error;
  ASSERT_TRUE(file.Save(error)) << error;

  // Read back from disk, so the checks below see what Save wrote and not the document in memory.
  const Document saved = Document::parse(Read("templates/levels/Field.json"));
  const std::vector<Document> children = Children(saved);
  ASSERT_EQ(children.size(), 9u);
  EXPECT_EQ(children[0]["id"], 5);  // after the highest id in the file
  // Component ids count as well: the highest id in kField is the component's 4, so nine pegs take
  // 5 to 13.
  EXPECT_EQ(children[8]["id"], 13);
  // Child 5 at the spawner + (2, 0, 2), child 8 at + (0, 0, 4): in the spawner's space.
  EXPECT_EQ(children[5]["transform"]["position"], Document::parse("[2, 0, 2]"));
  // With four columns, index 5 is column 1 of row 1 and index 8 is column 0 of row 2; times the
  // spacing of 2, that gives x 2, z 2 and x 0, z 4. The spawner's own position (1, 0, 1) is not
  // added.
  EXPECT_EQ(children[8]["transform"]["position"], Document::parse("[0, 0, 4]"));
  const std::string kind = children[0]["template"];
  EXPECT_EQ(kind.rfind("templates/pegs/", 0), 0u);
  // The other entries keep their text, hand layout included.
  EXPECT_NE(Read("templates/levels/Field.json")
                .find("{\"id\": 2, \"name\": \"Ground\",\n     \"parent\": 1}"),
            std::string::npos);

  // The file loads like any other.
  std::string out;
  // The check runs in a process of its own, which knows the level only from the saved file.
  EXPECT_EQ(RunTool("check", out), 0) << out;
}

TEST_F(SpawnPegsTest, ClearRemovesTheSpawnersDescendantsAndArrangeOnlyMoves) {
  // A hand-placed child with a child of its own, listed before its parent.
  Document field = Document::parse(kField);
  // Since the cap comes before the entry it hangs from, a single pass in file order that looks for
  // parents already found would miss it.
  field["objects"].push_back({{"id", 21}, {"name", "Cap"}, {"parent", 20}});
  field["objects"].push_back({{"id", 20},
                              {"name", "Hand placed"},
                              {"parent", 3},
                              {"transform", {{"position", {9, 9, 9}}, {"scale", {2, 2, 2}}}}});
  Write("templates/levels/Field.json", field.dump(2));
  SpawnerFile file;
  Open(file);
  file.ArrangeChildren();
  ASSERT_EQ(Children(file.document()).size(), 1u);
  // The only child has index 0, so it moves from (9, 9, 9) to the grid's first place, while its
  // scale stays.
  EXPECT_EQ(Children(file.document())[0]["transform"],
            Document::parse(R"({"position": [0, 0, 0], "scale": [2, 2, 2]})"));
  file.Clear();
  EXPECT_EQ(file.ChildCount(), 0);
  // Of five entries, 20 and 21 go; the root, the ground and the spawner itself remain.
  EXPECT_EQ(file.document()["objects"].size(), 3u);  // the cap went with its parent
}

TEST_F(SpawnPegsTest, KindsComeInProportionToTheirChances) {
  SpawnerFile file;
  Open(file);
  file.Seed(3);
  // The chances add up to 400, so the shares are 100/400 = 0.25 twice and 200/400 = 0.5. Over 4000
  // draws the standard deviation of a share is below 0.008, which leaves the tolerance of 0.03
  // more than three deviations wide. The fixed seed makes the outcome repeatable.
  constexpr int kPegs = 4000;
  std::string error;
  for (int i = 0; i < kPegs; ++i) ASSERT_TRUE(file.SpawnPrefab(error)) << error;
  std::map<std::string, int> counts;
  // The pegs are counted in the document in memory, so no Save is needed; a new key in the map
  // starts at 0.
  for (const Document& child : Children(file.document())) ++counts[child["template"]];
  EXPECT_NEAR(counts["templates/pegs/Light.json"] / double(kPegs), 0.25, 0.03);
  EXPECT_NEAR(counts["templates/pegs/Medium.json"] / double(kPegs), 0.25, 0.03);
  EXPECT_NEAR(counts["templates/pegs/Heavy.json"] / double(kPegs), 0.50, 0.03);
}

TEST_F(SpawnPegsTest, TheSameSeedGivesTheSameFile) {
  std::string out;
  const std::string command = "spawn-pegs templates/levels/Field.json --count 24 --seed 42";
  ASSERT_EQ(RunTool(command, out), 0) << out;
  const std::string first = Read("templates/levels/Field.json");
  // Puts the empty level back; otherwise the second run would add 24 pegs to the first 24.
  Write("templates/levels/Field.json", kField);
  ASSERT_EQ(RunTool(command, out), 0) << out;
  EXPECT_EQ(Read("templates/levels/Field.json"), first);
  // Two runs that wrote nothing would also agree, so the result must differ from the start.
  EXPECT_NE(first, kField);
  // Again on the filled file with --clear: the same pegs.
  ASSERT_EQ(RunTool(command + " --clear", out), 0) << out;
  // Equal bytes require that clearing comes before the new ids are chosen: the old pegs hold 5 to
  // 28, and the new ones must begin at 5 again.
  EXPECT_EQ(Read("templates/levels/Field.json"), first);
}

// Kinds name a generic peg as prefab: a kind with a template of its own is placed with
// that one, another gets the generic peg with its kind set by an override.
TEST_F(SpawnPegsTest, AKindIsPlacedWithItsOwnTemplateElseWithItsPrefabSetToIt) {
  Write(
      "templates/pegs/Generic.json",
      R"({"objects": [{"id": 1, "name": "Peg", "components": [{"id": 10, "type": "Game::Peg"}]}]})");
  // This template is an instance of the generic one, with an override that points the peg's data
  // at the Own kind. The Own asset still names Generic.json as its prefab, just as Round does, so
  // the prefab alone cannot tell the two kinds apart.
  Write("templates/pegs/PegOwn.json",
        R"({"objects": [{"id": 1, "template": "templates/pegs/Generic.json",
            "overrides": [{"target": 10, "fields": {"data": {"asset": "assets/pegs/Own.json"}}}]}]})");
  for (const char* kind : {"Own", "Round"}) {
    Write(
        std::string("assets/pegs/") + kind + ".json",
        R"({"type": "Game::PegData", "fields": {"prefab": {"template": "templates/pegs/Generic.json"}}})");
  }
  std::string field = kField;
  // The counts are the lengths of the replaced names: 10 characters for Light.json, 11 for
  // Medium.json. Heavy stays in the pools with a prefab that is its own.
  field.replace(field.find("Light.json"), 10, "Own.json");
  field.replace(field.find("Medium.json"), 11, "Round.json");
  Write("templates/levels/Field.json", field);

  SpawnerFile file;
  Open(file);
  file.Seed(5);
  std::string error;
  // By their chances, 40 pegs give about 10, 10 and 20 of the three kinds, so each should occur;
  // the seed keeps the draw the same from run to run.
  ASSERT_TRUE(file.Spawn(40, error)) << error;
  ASSERT_TRUE(file.Save(error)) << error;
  std::map<std::string, int> placed;
  for (const Document& child : Children(file.document())) {
    const std::string kind = child["template"];
    ++placed[kind];
    if (kind == "templates/pegs/Generic.json") {
      // Target 10 is the id of the Game::Peg component inside Generic.json, not an id in the
      // level.
      EXPECT_EQ(child["overrides"], Document::parse(R"([{"target": 10,
          "fields": {"data": {"asset": "assets/pegs/Round.json"}}}])"));
    } else {
      // Own gets its kind from its template, and Heavy's template has no component that could take
      // one.
      EXPECT_FALSE(child.contains("overrides")) << kind;
    }
  }
  // Proves that the loop met all three kinds, so neither branch above went untested.
  EXPECT_GT(placed["templates/pegs/PegOwn.json"], 0);
  EXPECT_GT(placed["templates/pegs/Generic.json"], 0);
  EXPECT_GT(placed["templates/pegs/Heavy.json"], 0);
  std::string out;
  EXPECT_EQ(RunTool("check", out), 0) << out;
}

TEST_F(SpawnPegsTest, FilesWithoutAUsableSpawnerAreRefusedAndKept) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  std::string zeroColumns = kField;
  // 12 is the length of the text "columns": 4 with its quotes; the rest of the level stays usable,
  // so the zero alone causes the refusal.
  zeroColumns.replace(zeroColumns.find("\"columns\": 4"), 12, "\"columns\": 0");
  const Case cases[] = {
      {"no spawner", R"({"objects": [{"id": 1}]})", "no object with a Game::PegSpawner"},
      {"zero columns", zeroColumns, "the spawner's columns must not be 0"},
  };
  for (const Case& c : cases) {
    Write("templates/levels/Field.json", c.text);
    SpawnerFile file;
    std::string error;
    EXPECT_FALSE(file.Open("templates/levels/Field.json", "", error)) << c.what;
    // The message must name the file as well as the cause.
    EXPECT_NE(error.find("content/templates/levels/Field.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(Read("templates/levels/Field.json"), c.text);
  }
  std::string out;
  Write("templates/levels/Field.json", kField);
  // Here the level is usable and just the name is wrong; the tool reports that with exit code 1
  // and writes nothing.
  EXPECT_EQ(RunTool("spawn-pegs templates/levels/Field.json --spawner Nobody --count 3", out), 1);
  EXPECT_NE(out.find("no object named \"Nobody\" with a Game::PegSpawner"), std::string::npos)
      << out;
  EXPECT_EQ(Read("templates/levels/Field.json"), kField);
}

TEST_F(SpawnPegsTest, HostileFilesAndCountsAreRefusedAndTheFileKept) {
  struct Case {
    const char* what;
    std::string text;
    std::string arguments;
    const char* message;
  };
  std::string highestId = kField;
  // The largest signed 64-bit number: an id after it would overflow, so three more pegs cannot be
  // numbered. The replaced text is 8 characters long, comma included.
  highestId.replace(highestId.find("\"id\": 2,"), 8, "\"id\": 9223372036854775807,");
  // The first three cases fail because of the file, the last because of the argument alone, on a
  // level that is otherwise fine.
  const Case cases[] = {
      {"number beyond a double", R"({"objects": [{"id": 1, "name": 1e999}]})", "--count 3",
       "number overflow"},
      {"nested too deep", std::string(100000, '['), "--count 3", "nested deeper than 128 levels"},
      {"highest id", highestId, "--count 3", "the highest id leaves no room for 3 more pegs"},
      {"count past the cap", kField, "--count 250001", "--count"},
  };
  for (const Case& c : cases) {
    Write("templates/levels/Field.json", c.text);
    std::string out;
    // A crash would give a nonzero result too; the message checked next shows that the tool
    // refused on purpose.
    EXPECT_NE(RunTool("spawn-pegs templates/levels/Field.json " + c.arguments, out), 0) << c.what;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
    EXPECT_EQ(Read("templates/levels/Field.json"), c.text) << c.what;
  }
}

TEST_F(SpawnPegsTest, AFolderLinkOutOfTheContentIsRefused) {
  platform::testutil::TempFolder outside;
  platform::testutil::WriteBytes(outside / "Field.json", kField);
  // The path given to Open looks as if it lay inside the content folder. Only following the link
  // shows that the file is elsewhere, so a check of the path's text would not be enough.
  std::filesystem::create_directory_symlink(outside.Path(), content / "templates/outer");
  SpawnerFile file;
  std::string error;
  EXPECT_FALSE(file.Open("templates/outer/Field.json", "", error));
  EXPECT_NE(error.find("outside the content folder"), std::string::npos) << error;
  EXPECT_EQ(platform::testutil::ReadBytes(outside / "Field.json"), kField);
}

TEST_F(SpawnPegsTest, AnEditMadeDuringTheRunIsKept) {
  SpawnerFile file;
  Open(file);
  std::string error;
  ASSERT_TRUE(file.Spawn(3, error)) << error;
  // One trailing space leaves the JSON values equal, so the change shows only when the file's text
  // is compared, not its parsed content.
  const std::string designers = std::string(kField) + " ";
  Write("templates/levels/Field.json", designers);
  EXPECT_FALSE(file.Save(error));
  EXPECT_NE(error.find("changed since it was read"), std::string::npos) << error;
  EXPECT_EQ(Read("templates/levels/Field.json"), designers);
}

}  // namespace
