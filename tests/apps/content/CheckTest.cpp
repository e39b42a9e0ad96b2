// The check of a content folder: shipped content passes, a broken file is reported with
// its file and JSON path and a failing exit, the others still load, and the schema key
// is accepted.
#include <string>

#include "apps/content/ContentCheck.h"
#include "tests/apps/content/ContentToolFixture.h"

namespace {

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class CheckTest : public content_test::ContentToolTest {};

TEST_F(CheckTest, TheShippedContentHasNoErrors) {
  // Points at the shipped folder instead of the fixture's, and calls the check directly to get at
  // its report.
  platform::ContentRoot::Set(ROPEFIELD_CONTENT_DIR);
  const content_tool::CheckReport report = content_tool::CheckContent();
  // A floor on the count keeps an empty or wrongly set folder from passing merely because it has
  // no errors.
  EXPECT_GE(report.filesChecked, 10);
  EXPECT_TRUE(report.errors.empty()) << ::testing::PrintToString(report.errors);
}

TEST_F(CheckTest, EveryBrokenFileIsReportedWithItsPlace) {
  // Three files with unlike faults: text where a number belongs, a misspelled field, and a
  // template that does not exist. The total of 3 errors shows that one bad file does not end the
  // check.
  Write(
      "scenes/Broken.json",
      R"({"$schema": "../schema.json", "objects": [{"id": 1, "components": [{"type": "Game::PegSpawner", "fields": {"spacing": "two"}}]}]})");
  Write("assets/pegs/Odd.json", R"({"type": "Game::PegData", "fields": {"moneyValu": 1}})");
  Write("templates/levels/Uses.json",
        R"({"objects": [{"id": 1, "template": "templates/pegs/Missing.json"}]})");
  std::string out;
  EXPECT_EQ(RunTool("check", out), 1);
  for (const char* expected :
       {"content/scenes/Broken.json: /objects/0/components/0/fields/spacing: expected a number, "
        "found a text",
        "content/assets/pegs/Odd.json: /fields/moneyValu: PegData has no authored field moneyValu",
        "content/templates/levels/Uses.json: /objects/0/template:", "3 errors"}) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
  }
  // The fixture's good level sits beside the broken ones and must not appear in the output.
  EXPECT_EQ(out.find("Field.json"), std::string::npos) << "a good file was reported: " << out;
}

TEST_F(CheckTest, TheBuildListNamesOnlyFilesThatLoad) {
  // The first scene exists and the second does not, so the reported index must be 1. The missing
  // resource makes the second error.
  Write("scenes/Here.json", R"({"objects": [{"id": 1}]})");
  Write("build.json", R"({"scenes": ["scenes/Here.json", "scenes/Gone.json"],
    "resources": {"HarborSettings": "assets/Missing.json"}})");
  std::string out;
  EXPECT_EQ(RunTool("check", out), 1);
  for (const char* expected : {"content/build.json: /scenes/1: no scene file scenes/Gone.json",
                               "content/build.json: /resources/HarborSettings: ", "2 errors"}) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
  }
}

TEST_F(CheckTest, APegWithoutAMoneyPickupIsNamed) {
  // The peg component has no fields at all, so nothing names a pickup. The message uses the
  // object's name, which is easier to find than its id.
  Write("templates/pegs/Bare.json",
        R"({"objects": [{"id": 1, "name": "Bare Peg", "components": [{"type": "Game::Peg"}]}]})");
  std::string out;
  EXPECT_EQ(RunTool("check", out), 0) << "it loads and pays: a warning, not an error";
  for (const char* expected :
       {"content/templates/pegs/Bare.json: warning: peg Bare Peg: no money pickup template",
        "0 errors, 1 warning"}) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
  }
}

TEST_F(CheckTest, AGoodFolderPassesWithTheSchemaKeyInItsFiles) {
  // One scene and one asset, because the two have different top-level shapes and the key must be
  // accepted in both. The relative path grows with the folder's depth.
  Write("scenes/Named.json", R"({"$schema": "../schema.json", "objects": [{"id": 1}]})");
  Write("assets/pegs/Named.json", R"({"$schema": "../../schema.json", "type": "Game::PegData"})");
  std::string out;
  EXPECT_EQ(RunTool("check", out), 0) << out;
  EXPECT_NE(out.find("0 errors"), std::string::npos) << out;
}

}  // namespace
