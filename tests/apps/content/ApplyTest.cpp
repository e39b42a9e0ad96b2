// Applying a patch: a good one changes only what it names and keeps the file's layout;
// each kind of bad one is refused with its file and place, and writes nothing.
#include <string>
#include <vector>

#include "apps/content/ContentApply.h"
#include "tests/apps/content/ContentToolFixture.h"

namespace {

// Indices in the path count from zero: this is the spacing field on the first component of the
// third object in the fixture's level.
constexpr const char* kSpacing = "/objects/2/components/0/fields/spacing";

class ApplyTest : public content_test::ContentToolTest {
 protected:
  // Wraps a list of operations under the one file they apply to. The text is pasted in as it
  // stands, so it must already be a valid JSON array.
  std::string Patch(const std::string& operations) {
    return std::string(R"({"templates/levels/Field.json": )") + operations + "}";
  }
};

TEST_F(ApplyTest, WritesOnlyTheChangedValueAndKeepsTheLayout) {
  // The test operation passes only while the file still holds 2, which guards the replace that
  // follows it.
  Write("patch.json",
        Patch(std::string(R"([{"op": "test", "path": ")") + kSpacing +
              R"(", "value": 2}, {"op": "replace", "path": ")" + kSpacing + R"(", "value": 3}])"));
  std::string out;
  EXPECT_EQ(RunTool("apply '" + (content / "patch.json").string() + "'", out), 0) << out;
  EXPECT_NE(out.find("wrote templates/levels/Field.json"), std::string::npos) << out;
  // Comparing the whole text, not the parsed value, catches any change of spacing or order
  // elsewhere. The 12 is the length of the text "spacing": 2 with its quotes.
  std::string expected = kField;
  expected.replace(expected.find("\"spacing\": 2"), 12, "\"spacing\": 3");
  EXPECT_EQ(Read("templates/levels/Field.json"), expected);
}

TEST_F(ApplyTest, RefusesABadPatchNamingThePlaceAndWritesNothing) {
  struct Case {
    std::string patch;
    std::string expected;
  };
  // Left open after the comma, so a case can add its own value and close the brace.
  const std::string replace = std::string(R"({"op": "replace", "path": ")") + kSpacing + "\", ";
  // The cases fail for different reasons: the patch's shape, a path leading out of the folder, a
  // stale value, a path to no object, a value of the wrong type, and a reference to an asset that
  // does not exist.
  const std::vector<Case> cases = {
      {"[1, 2]", "patch.json: /: expected an object"},
      {R"({"../outside.json": []})", "patch.json: ../outside.json: "},
      {Patch(std::string(R"([{"op": "test", "path": ")") + kSpacing + R"(", "value": 5}])"),
       "patch.json: templates/levels/Field.json: operation 0: test " + std::string(kSpacing) +
           ": the file holds 2, not 5 (it changed since the patch was made)"},
      {Patch(R"([{"op": "replace", "path": "/objects/9/name", "value": "x"}])"),
       "patch.json: templates/levels/Field.json: operation 0: replace /objects/9/name: "},
      {Patch("[" + replace + R"("value": "two"}])"),
       "templates/levels/Field.json: " + std::string(kSpacing) + ": expected \"number\""},
      {Patch(R"([{"op": "replace", "path": "/objects/2/components/0/fields/pools/0/pegData",
                  "value": {"asset": "assets/pegs/Missing.json"}}])"),
       "assets/pegs/Missing.json"},
  };
  // The cases share one folder; the last check in each pass also proves that the next case starts
  // from an unchanged level.
  for (const Case& c : cases) {
    Write("patch.json", c.patch);
    std::vector<std::string> written, errors;
    EXPECT_FALSE(content_tool::ApplyPatchFile(content / "patch.json", written, errors)) << c.patch;
    std::string all;
    for (const std::string& error : errors) all += error + "\n";
    EXPECT_NE(all.find(c.expected), std::string::npos) << c.patch << "\n" << all;
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(Read("templates/levels/Field.json"), kField) << c.patch;
  }
}

}  // namespace
