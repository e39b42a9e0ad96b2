// The content schema: current in the content folder, every shipped file valid against
// it, and the mistakes a designer makes refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/content/FuzzDictionary.h"
#include "apps/content/SchemaBuilder.h"
#include "apps/content/SchemaValidator.h"
#include "platform/reflect/TypeInfo.h"
#include "tests/support/TempFolder.h"

namespace {

using content_tool::Document;

// The real content folder, fixed at build time; the tests here only read from it.
const std::filesystem::path kRoot = ROPEFIELD_CONTENT_DIR;

// Directory iteration has no specified order, so the list is sorted to report failures in the same
// order on each run. The schema.json at the root lies outside the three folders and is not listed.
std::vector<std::filesystem::path> ShippedFiles() {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"scenes", "templates", "assets"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kRoot / folder)) {
      if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

Document Read(const std::filesystem::path& file) {
  return Document::parse(platform::testutil::ReadBytes(file));
}

// The fixture is constructed anew for each test, so the schema is built from the registered types
// each time. `schema` must stay declared before `validator`, which is initialised from it.
class SchemaTest : public ::testing::Test {
 protected:
  Document schema = content_tool::BuildSchema();
  content_tool::SchemaValidator validator{schema};
};

TEST_F(SchemaTest, TheShippedSchemaIsCurrent) {
  // Parsed documents are compared, so the whitespace of the shipped schema does not matter.
  EXPECT_EQ(Read(kRoot / "schema.json"), schema) << "run `content schema` and commit the result";
}

TEST_F(SchemaTest, TheFuzzDictionaryIsCurrentAndHoldsTheEdges) {
  const std::string dictionary = content_tool::BuildFuzzDictionary();
  // Unlike the schema, the dictionary is compared byte for byte, so a difference in layout alone
  // fails too. It lies beside the content folder, not in it.
  EXPECT_EQ(platform::testutil::ReadBytes(kRoot / "../fuzz/assets/content.dict"), dictionary)
      << "run `content fuzz-dictionary --output fuzz/assets/content.dict` and commit the result";
  // The tokens are searched for as the dictionary spells them, with outer quotes and backslashes;
  // the closing quote keeps 255 from matching 2550. 1000000001 is one more than the maximum of 1e9
  // the schema gives moneyValue, and 1e999 is more than a double can hold.
  for (const char* token : {R"("\"primitive\": 255")", R"("\"primitive\": -1")",
                            R"("\"moneyValue\": 1000000001")", R"("1e999")"}) {
    EXPECT_NE(dictionary.find(token), std::string::npos) << token;
  }
}

TEST_F(SchemaTest, EveryShippedFileNamesAndMeetsTheSchema) {
  const std::vector<std::filesystem::path> files = ShippedFiles();
  // Without a minimum count, an empty listing would let the loop below pass with nothing checked.
  ASSERT_GE(files.size(), 5u);
  for (const auto& file : files) {
    const Document document = Read(file);
    // The path from the file's own folder to the schema: scenes/Main.json needs "../schema.json",
    // a file in assets/pegs needs "../../schema.json". generic_string keeps forward slashes on any
    // platform.
    const std::string relative =
        std::filesystem::relative(kRoot / "schema.json", file.parent_path()).generic_string();
    // The default makes a file without the key fail this comparison.
    EXPECT_EQ(document.value("$schema", ""), relative) << file;
    for (const std::string& error : validator.Validate(document)) ADD_FAILURE() << file << error;
  }
}

TEST_F(SchemaTest, MistakesAreRefusedAtTheirPlace) {
  // `place` is the path, from the document's root, that an error must begin with; array positions
  // count from 0.
  struct Case {
    const char* what;
    const char* json;
    const char* place;
  };
  const Case cases[] = {
      {"a misspelled field",
       R"({"objects": [{"id": 1, "components": [{"type": "Utility::CameraPivot",
           "fields": {"followPositon": true}}]}]})",
       "/objects/0/components/0/fields/followPositon"},
      {"a misspelled key", R"({"objects": [{"id": 1, "nmae": "Peg"}]})", "/objects/0/nmae"},
      {"a field of the wrong kind",
       R"({"objects": [{"components": [{"type": "Game::PegSpawner", "fields": {"columns": "4"}}]}]})",
       "/objects/0/components/0/fields/columns"},
      {"an enumeration value that does not exist",
       R"({"objects": [{"components": [{"type": "Utility::RopeParticleCam",
           "fields": {"cameraStatus": 14}}]}]})",
       "/objects/0/components/0/fields/cameraStatus"},
      {"an unknown component type", R"({"objects": [{"components": [{"type": "Game::Pge"}]}]})",
       "/objects/0/components/0/type"},
      {"a reference form the field does not take",
       R"({"type": "Game::PegData", "fields": {"prefab": {"asset": "assets/x.json"}}})",
       "/fields/prefab"},
      {"a misspelled asset field",
       R"({"type": "Managers::LevelData", "fields": {"hasTutoral": true}})", "/fields/hasTutoral"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> errors = validator.Validate(Document::parse(c.json));
    // One error at the right place is enough, and others may come with it. rfind at position 0
    // tests for a prefix, and the added colon ends the path, so an error at /fields/prefab/asset
    // does not count for /fields/prefab.
    const bool placed = std::any_of(errors.begin(), errors.end(), [&](const std::string& error) {
      return error.rfind(std::string(c.place) + ":", 0) == 0;
    });
    EXPECT_TRUE(placed) << c.what << ": " << ::testing::PrintToString(errors);
  }
}

TEST_F(SchemaTest, TypesAuthorTheirFieldsAndEnumerationsTheirNames) {
  const Document& pivot = schema["definitions"]["type:Utility::CameraPivot"]["properties"];
  // Equality of the whole object also shows that this field has no range and no description.
  EXPECT_EQ(pivot["followPositionLerpSpeed"], Document({{"type", "number"}}));
  EXPECT_EQ(pivot["target"]["description"], "a reference to a platform::Transform");
  const Document& method = pivot["updateMethod"]["oneOf"];
  // Stops the test before index 2 is read from a shorter list.
  ASSERT_EQ(method.size(), 3u);
  EXPECT_EQ(method[2], Document({{"const", 2}, {"title", "FixedUpdate"}}));
  // The pools hold a structure, so their items refer to its definition by name and do not repeat
  // its fields.
  const Document& pools = schema["definitions"]["type:Game::PegSpawner"]["properties"]["pools"];
  EXPECT_EQ(pools["items"], Document({{"$ref", "#/definitions/type:Game::Probability"}}));
}

TEST_F(SchemaTest, EveryAuthoredEnumerationNamesItsMembersAndNumbersShowTheirRanges) {
  // The loader refuses a value outside an enumeration's members only when it knows them.
  std::vector<std::string> unnamed;
  for (const platform::reflect::TypeInfo* type : platform::reflect::Registry::Get().types()) {
    for (const platform::reflect::FieldInfo& field : type->fields) {
      // Three conditions must meet for a failure: the field is serialized, it is an enumeration,
      // and the registry finds no members for its type. The names are collected first, so one run
      // reports them all as Type.field.
      if (field.serialized() && field.kind == platform::reflect::FieldKind::Enum &&
          !platform::reflect::Registry::Get().FindEnum(field.valueType)) {
        unnamed.push_back(type->qualifiedName + "." + field.name);
      }
    }
  }
  std::string names;
  for (const std::string& name : unnamed) names += "\n  " + name;
  EXPECT_TRUE(unnamed.empty()) << "enumeration fields without registered members:" << names;

  const Document& kind = schema["definitions"]["type:Game::PegData"]["properties"];
  // The bounds are part of the comparison, so a changed range in the registered type must be
  // changed here too.
  EXPECT_EQ(kind["moneyValue"], Document({{"type", "number"}, {"minimum", 0}, {"maximum", 1e9}}));
  const Document& price = schema["definitions"]["type:LevelDependentVariable"]["properties"];
  // For a list, the range belongs to the items, not to the list itself.
  EXPECT_EQ(price["seedValues"]["items"],
            Document({{"type", "number"}, {"minimum", 0}, {"maximum", 1e9}}));
}

}  // namespace
