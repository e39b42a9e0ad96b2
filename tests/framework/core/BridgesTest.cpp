// The rate-limited haptics, the static helpers and the save files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "framework/core/HapticManager.h"
#include "framework/core/StringRecordFile.h"
#include "framework/core/Utils.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "tests/framework/core/FrameworkFixture.h"
#include "tests/support/TempFolder.h"

namespace framework_test {

/// A plain record as a save file holds it.
struct SaveRecord {
  PLATFORM_RECORD(SaveRecord)
  int level = 0;
  std::string name;
};

}  // namespace framework_test

// The registered names are the keys of the saved JSON: SaveRecord{3, "A"} is written as
// {"level":3,"name":"A"}, so renaming a field here changes the bytes that BytesOfAKnownRecord
// expects.
PLATFORM_REGISTER_TYPE(framework_test::SaveRecord, "framework_test::SaveRecord") {
  type.Field("level", &framework_test::SaveRecord::level)
      .Field("name", &framework_test::SaveRecord::name);
}

namespace framework_test {
namespace {

using Helpers::StringRecordFile;
using Helpers::Utils;
using platform::HapticPreset;
using platform::LogLevel;

class HapticManagerTest : public FrameworkTest {
 protected:
  // Built after the FrameworkTest base, so the engine and the haptics recorder already exist when
  // the component is added.
  Managers::HapticManager* manager = Make<Managers::HapticManager>("Haptics");
};

TEST_F(HapticManagerTest, MinimumBreakBetweenPatterns) {
  manager->minBreak = 0.2f;
  manager->Haptic(HapticPreset::LightImpact);  // the first call always plays
  Frames(1, 0.1f);
  // Only 0.1 s of the 0.2 s break has passed, so this pattern is dropped, not queued.
  manager->Haptic(HapticPreset::HeavyImpact);
  EXPECT_EQ(haptics->played().size(), 1u);
  Frames(1, 0.1f);
  // Now 0.2 s since LightImpact: a gap equal to minBreak is enough. It also shows that the refused
  // HeavyImpact did not restart the break, since that call is only 0.1 s old.
  manager->Haptic(HapticPreset::Success);
  EXPECT_EQ(haptics->played(),
            (std::vector<HapticPreset>{HapticPreset::LightImpact, HapticPreset::Success}));

  // A stopped clock refuses every further pattern.
  platform::Time::timeScale(0);
  // Unscaled, these frames would add up to 5 s, far beyond the break; the refusal shows that the
  // break is measured in scaled game time.
  Frames(50, 0.1f);
  manager->Haptic(HapticPreset::Warning);
  EXPECT_EQ(haptics->played().size(), 2u);
}

TEST_F(HapticManagerTest, MinimumBreakHoldsExactlyAtRealFrameRates) {
  manager->minBreak = 0.2f;
  for (const int fps : {30, 60, 120}) {
    haptics->Clear();
    // Frames in 0.2 s: 6, 12 and 24 at 30, 60 and 120 fps.
    const int framesPerBreak = fps / 5;
    const int rounds = 600;  // minutes of play: late game times must compare as well
    for (int round = 0; round < rounds; ++round) {
      manager->Haptic(HapticPreset::Selection);
      Frames(framesPerBreak - 1, 1.0f / static_cast<float>(fps));
      // At 30 fps this comes after 5 frames, about 0.167 s, and must be refused; the sixth frame
      // then completes the break for the next round's Selection.
      manager->Haptic(HapticPreset::Failure);  // one frame short of the break
      Frames(1, 1.0f / static_cast<float>(fps));
    }
    EXPECT_EQ(haptics->Count(HapticPreset::Selection), static_cast<std::size_t>(rounds)) << fps;
    EXPECT_EQ(haptics->Count(HapticPreset::Failure), 0u) << fps;
  }
}

class UtilsTest : public FrameworkTest {};

TEST_F(UtilsTest, AnglesAndRemap) {
  EXPECT_FLOAT_EQ(Utils::ClampAngle(-400, -90, 90), -40);
  // The angle is not wrapped completely, which would give 5. The expected value fits taking off a
  // single turn, 725 - 360 = 365, and then clamping to 360.
  EXPECT_FLOAT_EQ(Utils::ClampAngle(725, 0, 360), 360);
  EXPECT_FLOAT_EQ(Utils::ClampAngle(10, 0, 360), 10);
  EXPECT_FLOAT_EQ(Utils::Remap(5, 0, 10, 100, 200), 150);
  // Input outside the source range is extrapolated, not clamped: 20 is twice the range 0 to 10, so
  // the result is 100 + 2 * 100.
  EXPECT_FLOAT_EQ(Utils::Remap(20, 0, 10, 100, 200), 300);
}

// Second is the shallower match, so a breadth-first search would return it; depth-first order goes
// down through First and meets Grandchild before it.
TEST_F(UtilsTest, TaggedChildSearchIsDepthFirstPreOrder) {
  platform::SceneObject* parent = platform::SceneObject::Create("Parent");
  parent->tag("Player");
  platform::SceneObject* first = platform::SceneObject::Create("First");
  platform::SceneObject* grandchild = platform::SceneObject::Create("Grandchild");
  platform::SceneObject* second = platform::SceneObject::Create("Second");
  first->transform()->SetParent(parent->transform(), false);
  grandchild->transform()->SetParent(first->transform(), false);
  second->transform()->SetParent(parent->transform(), false);
  grandchild->tag("Peg");
  second->tag("Peg");
  EXPECT_EQ(Utils::FindGameObjectInChildWithTag(*parent, "Peg"), grandchild);
  // Parent itself carries this tag, but the search covers only its descendants.
  EXPECT_EQ(Utils::FindGameObjectInChildWithTag(*parent, "Player"), nullptr);
}

TEST_F(UtilsTest, RandomPointsStayOnTheirSegmentAndInTheirBox) {
  const platform::Vec3 min{0, 0, 0};
  const platform::Vec3 max{10, 20, 30};
  for (int i = 0; i < 100; ++i) {
    const platform::Vec3 onSegment = Utils::GetRandomVector3Between(min, max);
    // One random factor must serve all axes: on the line from (0,0,0) to (10,20,30), y is twice x.
    // Separate factors per axis would leave the segment.
    EXPECT_NEAR(onSegment.y, onSegment.x * 2, 1e-4);
    const platform::Vec3 padded = Utils::GetRandomVector3Between(min, max, 0.25f, 0.25f);
    // A padding of 0.25 at both ends keeps x between 2.5 and 7.5 of the range 0 to 10; the 1e-4
    // allows for float rounding.
    EXPECT_GE(padded.x, 2.5f - 1e-4);
    EXPECT_LE(padded.x, 7.5f + 1e-4);
    const platform::Vec3 inBox = Utils::RandomPointInBounds(platform::Bounds::FromMinMax(min, max));
    EXPECT_TRUE(inBox.x >= 0 && inBox.x <= 10 && inBox.y >= 0 && inBox.y <= 20);
    const platform::Color colour = Utils::RandomColor();
    EXPECT_EQ(colour.a, 1);
    EXPECT_TRUE(colour.r >= 0 && colour.r <= 1);
  }
}

TEST_F(UtilsTest, RequestCreatesOneHelperObject) {
  Utils* made = Utils::Request();
  EXPECT_EQ(made->sceneObject()->name(), "harbor_miscellaneous");
  // A second request must return the existing helper instead of creating another.
  EXPECT_EQ(Utils::Request(), made);
  EXPECT_EQ(Utils::TestPosition({1, 2, 3})->name(), "TestObject");
}

TEST_F(UtilsTest, OpaqueMaterial) {
  platform::Material material;
  // Start from a blended state with its own queue, so that the checks below prove a change and not
  // just the defaults.
  material.EnableKeyword("_ALPHABLEND_ON");
  material.renderQueue(3000);
  Utils::ChangeMaterialToOpaque(material);
  EXPECT_EQ(material.GetInt("_SrcBlend"), 1);
  EXPECT_EQ(material.GetInt("_DstBlend"), 0);
  EXPECT_EQ(material.GetInt("_ZWrite"), 1);
  EXPECT_FALSE(material.IsKeywordEnabled("_ALPHABLEND_ON"));
  EXPECT_EQ(material.renderQueue(), -1);
}

class SaveFileTest : public FrameworkTest {
 protected:
  // Reads the raw bytes of a save file, in binary mode so that no byte is translated. A missing
  // file gives an empty string.
  std::string FileBytes(const std::string& name) {
    std::ifstream file(dataFolder / (name + ".txt"), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
};

TEST_F(SaveFileTest, BytesOfAKnownRecord) {
  Utils::SaveSerializable("progress", SaveRecord{3, "A"});
  const std::string json = R"({"level":3,"name":"A"})";
  // The explicit length of 23 is needed because the literal contains zero bytes and would
  // otherwise end at the first one. The last of the 23 bytes is the text length: 0x16 is 22, the
  // size of the JSON above. One closing byte follows the text.
  const std::string expected = std::string(
                                   "\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00"
                                   "\x00\x00\x00\x00\x06\x01\x00\x00\x00\x16",
                                   23) +
                               json + "\x0B";
  EXPECT_EQ(FileBytes("progress"), expected);

  const std::unique_ptr<SaveRecord> loaded = Utils::LoadSerializable<SaveRecord>("progress");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->level, 3);
  EXPECT_EQ(loaded->name, "A");
}

TEST_F(SaveFileTest, LongTextsHaveAMultiByteLength) {
  const std::string text(300, 'x');
  const std::string bytes = StringRecordFile::Encode(text);
  // The length is stored in groups of seven bits, lowest first, with the high bit set when another
  // byte follows: 300 = 2 * 128 + 44, so 44 + 0x80 gives 0xAC and then comes 0x02.
  EXPECT_EQ(static_cast<unsigned char>(bytes[22]), 0xAC);  // 300 = 0b10'0101100
  EXPECT_EQ(static_cast<unsigned char>(bytes[23]), 0x02);
  std::string error;
  EXPECT_EQ(StringRecordFile::Decode(bytes, error), text);
  // Dropping two bytes removes the closing byte and the last character, so the text is shorter
  // than its stored length.
  EXPECT_FALSE(StringRecordFile::Decode(bytes.substr(0, bytes.size() - 2), error));
  EXPECT_FALSE(error.empty());
}

TEST_F(SaveFileTest, MissingFileAndRefusedNames) {
  EXPECT_EQ(Utils::LoadSerializable<SaveRecord>("never"), nullptr);
  EXPECT_TRUE(
      log.Contains(LogLevel::Error,
                   "File not found in " + platform::DataFolder::Path().string() + "/never.txt"));
  // Parent paths, subfolders, an absolute path, the empty name and a backslash are all refused,
  // for saving as well as loading. The log is cleared for each name so that an earlier message
  // cannot satisfy the check.
  for (const char* name : {"../escape", "a/b", "/abs", "", "..", "a\\b"}) {
    log.Clear();
    Utils::SaveSerializable(name, SaveRecord{});
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "SaveSerializable: refused the file name"))
        << name;
    EXPECT_EQ(Utils::LoadSerializable<SaveRecord>(name), nullptr);
  }
  EXPECT_FALSE(std::filesystem::exists(dataFolder.parent_path() / "escape.txt"));
}

TEST_F(SaveFileTest, BrokenFileIsReportedAndLeftAlone) {
  std::ofstream(dataFolder / "broken.txt", std::ios::binary) << "not a record";
  EXPECT_EQ(Utils::LoadSerializable<SaveRecord>("broken"), nullptr);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "broken.txt: no serialisation header"));
  // The envelope is valid here, but level holds text instead of a number, so loading fails at the
  // field and not at the header.
  std::ofstream(dataFolder / "wrong.txt", std::ios::binary)
      << StringRecordFile::Encode(R"({"level":"three"})");
  EXPECT_EQ(Utils::LoadSerializable<SaveRecord>("wrong"), nullptr);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "wrong.txt"));
  EXPECT_EQ(FileBytes("broken"), "not a record");
  // The nesting is deep enough to exhaust the stack of an unbounded recursive parser; the depth
  // limit must turn it into an ordinary error.
  const std::string deep =
      "{\"name\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  std::ofstream(dataFolder / "deep.txt", std::ios::binary) << StringRecordFile::Encode(deep);
  EXPECT_EQ(Utils::LoadSerializable<SaveRecord>("deep"), nullptr);
  EXPECT_TRUE(
      log.ContainsFragment(LogLevel::Error, "deep.txt: the text is nested deeper than 128 levels"));
}

TEST_F(SaveFileTest, LinksInTheDataFolderAreNeitherWrittenThroughNorRead) {
  platform::testutil::TempFolder outside;
  const auto victim = outside / "victim.txt";
  std::ofstream(victim, std::ios::binary) << "keep me";
  // A link planted at the partial file, and one in place of the save file itself.
  std::filesystem::create_symlink(victim, dataFolder / "progress.txt.partial");
  std::filesystem::create_symlink(victim, dataFolder / "linked.txt");

  Utils::SaveSerializable("progress", SaveRecord{3, "A"});
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_FALSE(std::filesystem::is_symlink(dataFolder / "progress.txt"));
  ASSERT_NE(Utils::LoadSerializable<SaveRecord>("progress"), nullptr);
  // symlink_status looks at the entry itself; a check that followed links would report on the
  // target instead.
  EXPECT_FALSE(std::filesystem::exists(
      std::filesystem::symlink_status(dataFolder / "progress.txt.partial")));

  EXPECT_EQ(Utils::LoadSerializable<SaveRecord>("linked"), nullptr);
  EXPECT_TRUE(
      log.ContainsFragment(LogLevel::Error, "linked.txt: is a symbolic link; it is not followed"));
  // Saving replaces the link with a regular file, so the record becomes readable while the link's
  // target keeps its bytes.
  Utils::SaveSerializable("linked", SaveRecord{4, "B"});
  EXPECT_FALSE(std::filesystem::is_symlink(dataFolder / "linked.txt"));
  EXPECT_EQ(Utils::LoadSerializable<SaveRecord>("linked")->level, 4);
  EXPECT_EQ(platform::testutil::ReadBytes(victim), "keep me");
}

TEST_F(SaveFileTest, AFailedWriteKeepsTheOldFile) {
  Utils::SaveSerializable("progress", SaveRecord{3, "A"});
  const std::string saved = FileBytes("progress");
  // A folder where the partial file goes cannot be replaced by a file.
  std::filesystem::create_directory(dataFolder / "progress.txt.partial");
  // A file inside keeps the folder from being removed as an empty one, so the partial file cannot
  // be created.
  std::ofstream(dataFolder / "progress.txt.partial" / "inside", std::ios::binary) << "x";
  Utils::SaveSerializable("progress", SaveRecord{4, "B"});
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "progress.txt.partial: cannot be created"));
  // New content goes to the partial file first, so a failure there leaves the earlier save byte
  // for byte as it was.
  EXPECT_EQ(FileBytes("progress"), saved);
}

}  // namespace
}  // namespace framework_test
