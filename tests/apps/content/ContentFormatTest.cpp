// The house layout of content files and rewriting that keeps what an edit left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apps/content/ContentFormat.h"
#include "tests/support/TempFolder.h"

namespace {

using content_tool::Document;
using content_tool::FormatDocument;
using content_tool::RewriteDocument;

TEST(ContentFormatTest, FilesInTheHouseLayoutComeOutUnchanged) {
  // The sample mixes the layouts that must survive a round trip: an object short enough for one
  // line, nested ones that are broken up, and an empty object. The weights also check that 1.0
  // does not become 1 and 2 does not become 2.0.
  const std::string designed =
      "{\n"
      "  \"$schema\": \"../schema.json\",\n"
      "  \"objects\": [\n"
      "    {\"id\": 1, \"name\": \"Action Manager\", \"components\": [{\"type\": "
      "\"Managers::ActionManager\"}]},\n"
      "    {\n"
      "      \"id\": 6,\n"
      "      \"name\": \"Level Manager\",\n"
      "      \"components\": [\n"
      "        {\n"
      "          \"type\": \"Managers::LevelManager\",\n"
      "          \"fields\": {\n"
      "            \"Levels\": [\n"
      "              {\"asset\": \"assets/levels/Level1.json\"},\n"
      "              {\"asset\": \"assets/levels/Level2.json\"}\n"
      "            ],\n"
      "            \"weights\": [0.5, 1.0, 2],\n"
      "            \"empty\": {}\n"
      "          }\n"
      "        }\n"
      "      ]\n"
      "    }\n"
      "  ]\n"
      "}\n";
  EXPECT_EQ(FormatDocument(Document::parse(designed)), designed);
  // The shipped schema is a larger sample; comparing its bytes also covers line ends and the final
  // newline.
  const std::string schema =
      platform::testutil::ReadBytes(std::filesystem::path(ROPEFIELD_CONTENT_DIR) / "schema.json");
  EXPECT_EQ(FormatDocument(Document::parse(schema)), schema);
}

TEST(ContentFormatTest, ContainersStayOnOneLineWhileTheyFit) {
  struct Case {
    std::string json;
    std::string formatted;
  };
  // Eighty characters of name bring the one-line form to 102, which is too wide, so each member
  // moves to its own line.
  const std::string longName(80, 'x');
  const std::string wide = "{\"name\": \"" + longName + "\", \"id\": 12}";
  // Key order is kept, with b staying before a. Quotes remain escaped, the accented letter is
  // written as itself, and even an empty list ends with a newline.
  const Case cases[] = {
      {R"({"b": 1, "a": [1, 2.5, -3], "c": {}})", "{\"b\": 1, \"a\": [1, 2.5, -3], \"c\": {}}\n"},
      {R"([])", "[]\n"},
      {R"({"text": "quote \" and é"})", "{\"text\": \"quote \\\" and é\"}\n"},
      {wide, "{\n  \"name\": \"" + longName + "\",\n  \"id\": 12\n}\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDocument(Document::parse(c.json)), c.formatted);
}

TEST(ContentFormatTest, RewritingKeepsTheTextOfEntriesLeftAlone) {
  // The first object is split in a way the formatter would not choose, so finding it unchanged
  // later proves that its text was copied and not laid out again.
  const std::string original =
      "{\n"
      "  \"objects\": [\n"
      "    {\"id\": 1,\n"
      "     \"name\": \"Field\"},\n"
      "    {\"id\": 2, \"name\": \"Spawner\", \"parent\": 1}\n"
      "  ]\n"
      "}\n";
  Document edited = Document::parse(original);
  edited["objects"][1]["name"] = "Renamed";
  edited["objects"].push_back({{"id", 3}, {"parent", 2}});
  // The rewrite gets the old text with its parsed form and the edited document, so it can tell
  // which entries differ. Here the second entry is laid out again, and the added third one puts a
  // comma after it.
  EXPECT_EQ(RewriteDocument(original, Document::parse(original), edited),
            "{\n"
            "  \"objects\": [\n"
            "    {\"id\": 1,\n"
            "     \"name\": \"Field\"},\n"
            "    {\"id\": 2, \"name\": \"Renamed\", \"parent\": 1},\n"
            "    {\"id\": 3, \"parent\": 2}\n"
            "  ]\n"
            "}\n");

  // A change outside the objects list, or a list on one line: the whole file is laid out.
  Document renamed = Document::parse(original);
  renamed["extra"] = true;
  // The first object's hand-made line break is lost in this case, since the expected text is the
  // formatter's own output.
  EXPECT_EQ(RewriteDocument(original, Document::parse(original), renamed), FormatDocument(renamed));
  const std::string oneLine = R"({"objects": [{"id": 1}]})";
  Document grown = Document::parse(oneLine);
  grown["objects"].push_back({{"id", 2}});
  EXPECT_EQ(RewriteDocument(oneLine, Document::parse(oneLine), grown), FormatDocument(grown));
}

TEST(ContentFormatTest, AFailedWriteLeavesTheOldFile) {
  platform::testutil::TempFolder folder;
  const std::filesystem::path file = folder / "kept.json";
  platform::testutil::WriteBytes(file, "{\"kept\": true}\n");
  std::string error;
  // The parent folder does not exist and the write must not create it; the error has to name the
  // path.
  EXPECT_FALSE(content_tool::WriteText(folder / "missing" / "x.json", "{}", error));
  EXPECT_NE(error.find("missing"), std::string::npos);
  EXPECT_TRUE(content_tool::WriteText(file, "{\"kept\": false}\n", error));
  EXPECT_EQ(platform::testutil::ReadBytes(file), "{\"kept\": false}\n");
  // The new text goes through a temporary file named after the target plus .partial, and a
  // finished write must not leave it behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "kept.json.partial"));
}

TEST(ContentFormatTest, WritesNeverGoThroughALinkNorOverAReadOnlyFileAndKeepTheMode) {
  using platform::testutil::ReadBytes;
  using platform::testutil::WriteBytes;
  platform::testutil::TempFolder folder;
  const std::filesystem::path outside = folder / "outside.txt";
  WriteBytes(outside, "outside");
  const std::filesystem::path file = folder / "Level4.json";
  WriteBytes(file, "{}\n");
  // Set before the write, so the later check shows that the mode is carried over to the new
  // content.
  std::filesystem::permissions(file, std::filesystem::perms(0640));
  // A planted temporary file is removed, never written through.
  std::filesystem::create_symlink(outside, folder / "Level4.json.partial");
  std::string error;
  // Stops the test on failure, because the checks below rely on the new content being in place.
  ASSERT_TRUE(content_tool::WriteText(file, "{\"a\": 1}\n", error)) << error;
  EXPECT_EQ(ReadBytes(file), "{\"a\": 1}\n");
  EXPECT_EQ(ReadBytes(outside), "outside");
  EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));

  struct Refused {
    const char* what;
    std::filesystem::path file;
    const char* message;
  };
  // Here the link is the target itself, not the temporary name, and the write is refused instead
  // of replacing the link.
  std::filesystem::create_symlink(outside, folder / "Linked.json");
  WriteBytes(folder / "ReadOnly.json", "{}\n");
  // On POSIX systems a rename can replace a read-only file when its folder is writable, so the
  // mode has to be looked at for this to be refused.
  std::filesystem::permissions(folder / "ReadOnly.json", std::filesystem::perms(0444));
  for (const Refused& refused :
       {Refused{"link", folder / "Linked.json", "is a symbolic link; it is not written through"},
        Refused{"read-only", folder / "ReadOnly.json", "is read-only; nothing written"}}) {
    EXPECT_FALSE(content_tool::WriteText(refused.file, "{}\n", error)) << refused.what;
    EXPECT_NE(error.find(refused.message), std::string::npos) << error;
  }
  // A refusal must leave both the link's target and the read-only file as they were.
  EXPECT_EQ(ReadBytes(outside), "outside");
  EXPECT_EQ(ReadBytes(folder / "ReadOnly.json"), "{}\n");

  // An edit made after the file was read is kept: the write is refused.
  EXPECT_FALSE(content_tool::WriteTextOver(file, "{}\n", "{}\n", error));
  // The caller passes an empty object as the text it read, but the file has held {"a": 1} since
  // the first write, and that mismatch is what refuses the call.
  EXPECT_NE(error.find("changed since it was read"), std::string::npos) << error;
  EXPECT_EQ(ReadBytes(file), "{\"a\": 1}\n");
}

}  // namespace
