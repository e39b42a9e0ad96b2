// The sweep's grid file, its combinations, the content copy it writes overrides into, the
// table it prints and the command line its runs get.
#include <gtest/gtest.h>

#include <algorithm>

#include "apps/sim/Sweep.h"
#include "apps/sim/SweepCommand.h"
#include "tests/support/TempFolder.h"

namespace sim {
namespace {

using platform::testutil::ReadBytes;
using platform::testutil::TempFolder;
using platform::testutil::WriteBytes;

// The sweep's functions are called directly here, without starting a simulator. ParseSweep turns
// the grid text into a plan, SweepGrid expands the plan into settings, WriteOverriddenContent puts
// overrides into a copy of the content, ChildArguments builds a run's command line and SweepTable
// prints the results. Parsing and copying report a failure through an error text, of which the
// tests compare the beginning. The README and the shipped content are read by relative path, so
// the working folder must be the one that holds them.
TEST(Sweep, ReadsAxesWithTheirLabels) {
  std::string error;
  const auto plan = ParseSweep(
      R"({"axes": [{"label": "growth", "file": "scenes/./Main.json", "pointer": "/a/0",
                    "values": [1.1, 1.2]},
                   {"file": "assets/Peg.json", "pointer": "/moneyValue", "values": [3]}]})",
      "grid.json", error);
  ASSERT_TRUE(plan) << error;
  ASSERT_EQ(plan->axes.size(), 2u);
  EXPECT_EQ(plan->axes[0].label, "growth");
  // The path is normalised: the "./" in the middle is gone.
  EXPECT_EQ(plan->axes[0].file, "scenes/Main.json");
  // An axis without a label takes its pointer as the label.
  EXPECT_EQ(plan->axes[1].label, "/moneyValue");
}

TEST(Sweep, RefusesABadFileNamingTheBadEntry) {
  struct Case {
    std::string text;
    const char* expected;
  };
  // Forty axes of two values make 2^40 settings, about a million million, so the limit has to be
  // applied before any grid is built. A product kept in 32 bits would wrap to 0 and slip under it.
  std::string forty = R"({"axes": [)";
  for (int axis = 0; axis < 40; ++axis) {
    forty +=
        std::string(axis ? "," : "") + R"({"file": "a.json", "pointer": "/a", "values": [1, 2]})";
  }
  forty += "]}";
  // Each expected text is only the start of the error. The two paths that lead outside the content
  // folder stop after "file: ", which leaves the wording of the reason open.
  const Case cases[] = {
      {"{", "grid.json: /: line 1, column 2: not valid JSON"},
      {std::string(200000, '['), "grid.json: /: nested deeper than 128 levels"},
      {forty, "grid.json: /axes: the grid has more than 100000 settings"},
      {R"({"axes": []})", "grid.json: /axes: expected a list of one axis or more"},
      {R"({"axes": [{"pointer": "/a", "values": [1]}]})",
       "grid.json: /axes/0/file: expected a text"},
      {R"({"axes": [{"file": "../secrets.json", "pointer": "/a", "values": [1]}]})",
       "grid.json: /axes/0/file: "},
      {R"({"axes": [{"file": "/etc/passwd", "pointer": "/a", "values": [1]}]})",
       "grid.json: /axes/0/file: "},
      {R"({"axes": [{"file": "a.json", "pointer": "a/b", "values": [1]}]})",
       "grid.json: /axes/0/pointer: not a JSON pointer"},
      {R"({"axes": [{"file": "a.json", "pointer": "/a", "values": []}]})",
       "grid.json: /axes/0/values: expected a list"},
  };
  for (const Case& c : cases) {
    std::string error;
    // One case is 200000 characters long, so a failure prints just its first 80.
    EXPECT_FALSE(ParseSweep(c.text, "grid.json", error)) << c.text.substr(0, 80);
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
  }
}

TEST(Sweep, TheReadmeExampleNamesTheIncomePriceInTheShippedContent) {
  // The example spans lines inside one code span: join them, then cut it out.
  std::string readme = ReadBytes("README.md");
  // JSON treats a line break and a space between tokens alike, so joining the lines keeps the
  // meaning.
  std::replace(readme.begin(), readme.end(), '\n', ' ');
  const std::size_t start = readme.find("`{\"axes\"");
  ASSERT_NE(start, std::string::npos) << "the README has a sweep example";
  const std::size_t end = readme.find('`', start + 1);
  std::string error;
  // Both backticks are left out: with them at 10 and 50, the cut starts at 11 and takes 39
  // characters.
  const auto plan = ParseSweep(readme.substr(start + 1, end - start - 1), "README.md", error);
  ASSERT_TRUE(plan) << error;
  ASSERT_EQ(plan->axes.size(), 1u);
  const SweepAxis& axis = plan->axes.front();
  const nlohmann::json content =
      nlohmann::json::parse(ReadBytes("content/" + axis.file), nullptr, false);
  const nlohmann::json::json_pointer pointer(axis.pointer);
  // The lookups below go through a const value, which cannot create a missing place, so the
  // pointer must be known to exist first.
  ASSERT_TRUE(content.contains(pointer)) << axis.pointer << " names nothing in " << axis.file;
  EXPECT_TRUE(content[pointer].is_number()) << axis.pointer;
  // The pointer's component: /objects/N/components/M/fields/price/powerFactor.
  const nlohmann::json& component =
      content[pointer.parent_pointer().parent_pointer().parent_pointer()];
  // A pointer can still land on a number after the scene's objects are reordered, but in another
  // component. The type and the name catch that.
  EXPECT_EQ(component.value("type", ""), "Rank") << axis.pointer;
  EXPECT_EQ(component["fields"].value("name", ""), "Income") << axis.pointer;
}

TEST(Sweep, GridHoldsEveryCombinationWithTheFirstAxisSlowest) {
  SweepPlan plan;
  // Two values times three give six settings, and setting i * 3 + j holds value i of the first
  // axis and j of the second. Index 3 is therefore 2 with "p".
  plan.axes = {{"a", "x.json", "/a", {1, 2}}, {"b", "x.json", "/b", {"p", "q", "r"}}};
  const auto grid = SweepGrid(plan);
  ASSERT_EQ(grid.size(), 6u);
  EXPECT_EQ(grid[0][0].value, 1);
  EXPECT_EQ(grid[0][1].value, "p");
  EXPECT_EQ(grid[2][1].value, "r");
  EXPECT_EQ(grid[3][0].value, 2);
  EXPECT_EQ(grid[3][1].value, "p");
}

// A small content folder with one file to override and one to leave alone. Members are initialised
// before the constructor body runs, so the folder and the original text are ready when the files
// are written.
class ContentCopyTest : public ::testing::Test {
 protected:
  ContentCopyTest() {
    std::filesystem::create_directories(folder / "content" / "assets");
    WriteBytes(folder / "content" / "assets" / "Peg.json", original);
    WriteBytes(folder / "content" / "build.json", "{}");
  }
  TempFolder folder;
  const std::string original = R"({"moneyValue": 1, "list": [{"speed": 3}]})";
};

TEST_F(ContentCopyTest, WritesTheOverridesIntoTheCopyOnly) {
  std::string error;
  // Both overrides go to the same file, so the second must keep what the first wrote.
  ASSERT_TRUE(WriteOverriddenContent(
      folder / "content", folder / "run" / "content",
      {{"assets/Peg.json", "/moneyValue", 3}, {"assets/Peg.json", "/list/0/speed", 7.5}}, error))
      << error;
  const auto copy = nlohmann::json::parse(ReadBytes(folder / "run" / "content/assets/Peg.json"));
  EXPECT_EQ(copy["moneyValue"], 3);
  EXPECT_EQ(copy["list"][0]["speed"], 7.5);
  EXPECT_TRUE(std::filesystem::exists(folder / "run" / "content" / "build.json"));
  // The source must stay the same byte for byte, not just hold equal JSON.
  EXPECT_EQ(ReadBytes(folder / "content" / "assets" / "Peg.json"), original);
}

TEST_F(ContentCopyTest, RefusesAPlaceThatNamesNothing) {
  struct Case {
    ContentOverride entry;
    const char* expected;
  };
  // A misspelt key, an index past the end of a one-entry list, a missing file and a path out of
  // the content folder. Writing through a plain JSON pointer would add the misspelt key, and the
  // setting would then change nothing the game reads.
  const Case cases[] = {
      {{"assets/Peg.json", "/monyValue", 3}, "assets/Peg.json: /monyValue: names nothing"},
      {{"assets/Peg.json", "/list/4/speed", 3}, "assets/Peg.json: /list/4/speed: names nothing"},
      {{"assets/Missing.json", "/a", 3}, "assets/Missing.json: cannot read"},
      {{"../Peg.json", "/a", 3}, "../Peg.json: "},
  };
  int run = 0;
  for (const Case& c : cases) {
    std::string error;
    // Each case gets a target folder of its own (1, 2 and so on), so leftovers of one cannot
    // affect the next.
    EXPECT_FALSE(WriteOverriddenContent(
        folder / "content", folder / std::to_string(++run) / "content", {c.entry}, error));
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
  }
  EXPECT_EQ(ReadBytes(folder / "content" / "assets" / "Peg.json"), original);
}

TEST(Sweep, TableShowsEachSettingsFiguresAndFailures) {
  SweepPlan plan;
  plan.axes = {{"growth", "x.json", "/g", {1.1, 1.2}}};
  // Figures left unset here, such as the levels won, must show as "never" and count as missed.
  SweepResult good{.setting = {{"x.json", "/g", 1.1}},
                   .exitCode = 0,
                   .feel = {.firstCutSeconds = 2,
                            .firstUpgradeSeconds = 25,
                            .longestPurchaseGapFirst10MinSeconds = 50,
                            .allKindsUnlockedSeconds = 800,
                            .longestStretchWithoutCutSeconds = 30}};
  SweepResult failed{.setting = {{"x.json", "/g", 1.2}}, .exitCode = 1, .failure = "exit code 1"};
  const std::string table = SweepTable(plan, {good, failed});
  EXPECT_NE(table.find("| # | growth | firstCutSeconds (≤ 3 s) |"), std::string::npos) << table;
  EXPECT_NE(table.find("| levelsWonFirstHour (≥ 6) |"), std::string::npos) << table;
  // The first cut at 2 s meets its limit of 3 s and has no mark. The stretch of 30 s misses its
  // target and gets a cross, although the run itself succeeded.
  EXPECT_NE(table.find("| 1 | 1.1 | 2.0 | 25.0 | 50.0 | 800.0 | 30.0 ✗ | never ✗ |"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("| never ✗ | no |\n"), std::string::npos) << table;
  // A failed run keeps its numbered row, so the table still accounts for the setting.
  EXPECT_NE(table.find("| 2 | 1.2 |"), std::string::npos) << table;
  EXPECT_NE(table.find("failed: exit code 1"), std::string::npos) << table;
}

TEST(SweepCommand, RunsGetThePlayOptionsButNotTheSweepsOwn) {
  // An option can carry its value after "=" or as the next argument. In the second form the value
  // must be dropped too, or "grid.json" would be left as a stray argument.
  EXPECT_EQ(ChildArguments({"--sweep", "grid.json", "--build-index", "0", "--jobs=3", "--bot",
                            "--minutes", "5", "--report", "r.json", "--content-dir", "c",
                            "--data-dir=d", "--balance", "out"},
                           false),
            (std::vector<std::string>{"--build-index", "0", "--bot", "--minutes", "5"}));
  // With true as the second argument, "--bot" is added at the end.
  EXPECT_EQ(ChildArguments({"--sweep", "grid.json", "--minutes", "5"}, true),
            (std::vector<std::string>{"--minutes", "5", "--bot"}));
}

}  // namespace
}  // namespace sim
