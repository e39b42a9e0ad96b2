// Data assets and templates loaded once and shared, named resources, unloading, and
// content paths.
#include <gmock/gmock.h>

#include <cstdlib>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/Resources.h"
#include "tests/platform/assets/ContentFixture.h"

namespace assets_test {
namespace {

using platform::AssetDatabase;
using platform::ContentRoot;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Puts two linked assets in the content folder: Main refers to Quiet through its fallback field.
// Main gives its type with the namespace and its own name, while Quiet uses the short type and no
// name, so both spellings and the default name are covered.
class AssetDatabaseTest : public ContentTest {
 protected:
  AssetDatabaseTest() {
    Write("assets/Main.json", R"json({"type": "AssetsTest::Settings", "name": "Main Settings",
      "fields": {"environmentId": "production", "volume": 0.8,
                 "fallback": {"asset": "assets/Quiet.json"}}})json");
    Write("assets/Quiet.json", R"json({"type": "Settings", "fields": {"volume": 0.1}})json");
  }
};

TEST_F(AssetDatabaseTest, LoadsEachDataAssetOnceByItsNormalisedPath) {
  AssetDatabase& database = AssetDatabase::Current();
  Settings* main = database.Load<Settings>("assets/Main.json");

  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->name(), "Main Settings");
  EXPECT_EQ(main->path(), "assets/Main.json");
  EXPECT_EQ(main->environmentId, "production");
  EXPECT_FLOAT_EQ(main->volume, 0.8f);
  ASSERT_TRUE(main->fallback);
  // Quiet.json has no "name", so the asset takes its name from the file name without the
  // extension.
  EXPECT_EQ(main->fallback->name(), "Quiet");
  EXPECT_FLOAT_EQ(main->fallback->volume, 0.1f);
  // The "." is dropped and ".." cancels the first "assets", which leaves assets/Main.json. The
  // same pointer shows that the cache is keyed by the normalised path.
  EXPECT_EQ(database.Load<Settings>("./assets/../assets/Main.json"), main);
  // Quiet was already loaded as Main's fallback, so asking for it directly must give that same
  // object, not a second copy.
  EXPECT_EQ(database.LoadAsset("assets/Quiet.json"), main->fallback.Get());
  // Checked before the deliberate mismatch below, so that the one error listed there can only come
  // from that call.
  EXPECT_THAT(Errors(), IsEmpty());

  // The asset is in the cache but has another type. The typed load answers null and logs an error,
  // and does not hand out a pointer of the wrong type.
  EXPECT_EQ(database.Load<OtherAsset>("assets/Main.json"), nullptr);
  EXPECT_THAT(Errors(), ElementsAre("AssetDatabase.Load: assets/Main.json holds a "
                                    "AssetsTest::Settings, not a AssetsTest::OtherAsset"));
}

TEST_F(AssetDatabaseTest, ABrokenDataAssetNamesTheFieldAndIsNotKept) {
  Write("assets/Bad.json",
        R"json({"type": "AssetsTest::Settings", "fields": {"volume": "x"}})json");
  // Taken before the load, so an asset object that was created and then abandoned at the bad field
  // would show up as a higher count.
  const std::size_t liveBefore = platform::Object::LiveCount();
  EXPECT_EQ(AssetDatabase::Current().LoadAsset("assets/Bad.json"), nullptr);
  EXPECT_THAT(Errors(), ElementsAre("content/assets/Bad.json: /fields/volume: expected a number, "
                                    "found a text"));
  EXPECT_FALSE(AssetDatabase::Current().IsLoaded("assets/Bad.json"));
  EXPECT_EQ(platform::Object::LiveCount(), liveBefore);
}

TEST_F(AssetDatabaseTest, ResourcesAreFoundByNameThroughTheBuildList) {
  // The build list maps a resource name to a content path. The resource and the asset at that path
  // are one object, as the pointer comparisons below check.
  Write("build.json", R"json({"resources": {"HarborSettings": "assets/Main.json"}})json");

  Settings* settings = platform::Resources::Load<Settings>("HarborSettings");

  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->environmentId, "production");
  EXPECT_EQ(platform::Resources::Load("HarborSettings"), settings);
  EXPECT_EQ(AssetDatabase::Current().LoadAsset("assets/Main.json"), settings);
  // Looks at entries of every level, so even a warning from the successful lookups would fail
  // here.
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(platform::Resources::Load<Settings>("NoSuchResource"), nullptr);
  EXPECT_THAT(Errors(), ElementsAre("Resources.Load: content/build.json lists no resource named "
                                    "\"NoSuchResource\""));
}

TEST_F(AssetDatabaseTest, UnloadingReleasesAssetsAndTemplatesButKeepsInstances) {
  // The root is the object without a parent, wherever the file lists it.
  Write("templates/Peg.json", R"json({"objects": [{"name": "Head", "parent": 1},
    {"id": 1, "name": "Peg"}]})json");
  AssetDatabase& database = AssetDatabase::Current();
  const std::size_t liveBefore = platform::Object::LiveCount();
  // Held through Ref, not a plain pointer: the Ref does not keep its object alive and turns false
  // when unloading destroys it, which the checks below use.
  platform::Ref<platform::SceneObject> peg = database.LoadTemplate("templates/Peg.json");
  platform::Ref<Settings> settings = database.Load<Settings>("assets/Quiet.json");
  ASSERT_TRUE(peg);
  ASSERT_TRUE(settings);
  platform::SceneObject* instance = platform::SceneObject::Instantiate(*peg);
  // The template adds 4 objects, the asset 1 and the instance 4, so this is liveBefore + 9.
  // Unloading takes away 5 and leaves liveBefore + 4, the instance alone.
  const std::size_t liveWithInstance = platform::Object::LiveCount();

  EXPECT_TRUE(database.Unload("templates/Peg.json"));
  EXPECT_TRUE(database.Unload("assets/Quiet.json"));

  EXPECT_FALSE(peg);
  EXPECT_FALSE(settings);
  EXPECT_FALSE(database.IsLoaded("templates/Peg.json"));
  // Nothing is loaded under this path any more, so a repeated unload reports false.
  EXPECT_FALSE(database.Unload("templates/Peg.json"));
  // Template (2 objects, 2 transforms) and asset gone; the instance stays alive.
  EXPECT_EQ(platform::Object::LiveCount(), liveWithInstance - 5);
  EXPECT_EQ(platform::Object::LiveCount(), liveBefore + 4);
  EXPECT_TRUE(instance->alive());
  EXPECT_EQ(instance->name(), "Peg");
  EXPECT_EQ(instance->transform()->childCount(), 1u);
}

// A ".." may cancel a folder named earlier in the path but may not climb above the content folder:
// "a/b/../c.json" becomes "a/c.json", while "a/../../secret.json" is refused. A path that comes
// out empty, such as "a/..", is refused as well.
TEST(ContentPaths, AreNormalisedAndKeptInsideTheContentFolder) {
  struct Case {
    const char* given;
    const char* normalized;  // nullptr: refused
  };
  const Case cases[] = {
      {"scenes/Main.json", "scenes/Main.json"},
      {"./scenes//Main.json", "scenes/Main.json"},
      {"a/b/../c.json", "a/c.json"},
      {"a\\b.json", "a/b.json"},
      {"../secret.json", nullptr},
      {"a/../../secret.json", nullptr},
      {"/etc/passwd", nullptr},
      {"", nullptr},
      {"a/..", nullptr},
  };
  for (const Case& test : cases) {
    std::string normalized;
    std::string error;
    const bool accepted = ContentRoot::Normalize(test.given, normalized, error);
    EXPECT_EQ(accepted, test.normalized != nullptr) << test.given << ": " << error;
    // Both conditions are needed: if a path that should be refused is accepted, the expected text
    // is null and must not be compared with a string.
    if (accepted && test.normalized) {
      EXPECT_EQ(normalized, test.normalized) << test.given;
    }
  }
}

TEST(ContentPaths, TheFolderComesFromSetThenTheEnvironmentThenTheBuild) {
  // An empty path clears the folder set from code, so that the lower choices can be seen.
  ContentRoot::Set({});
  EXPECT_EQ(ContentRoot::Get(), std::filesystem::path(ROPEFIELD_CONTENT_DIR));
  ::setenv("ROPEFIELD_CONTENT_DIR", "/tmp/from-environment", 1);
  // No Set call comes between the change of the environment and this line, so Get must read the
  // variable when it is called.
  EXPECT_EQ(ContentRoot::Get(), std::filesystem::path("/tmp/from-environment"));
  ContentRoot::Set("/tmp/from-code");
  EXPECT_EQ(ContentRoot::Get(), std::filesystem::path("/tmp/from-code"));
  // The root is shared by the whole process, so the test undoes both settings before it ends.
  ContentRoot::Set({});
  ::unsetenv("ROPEFIELD_CONTENT_DIR");
  EXPECT_EQ(ContentRoot::Get(), std::filesystem::path(ROPEFIELD_CONTENT_DIR));
}

}  // namespace
}  // namespace assets_test
