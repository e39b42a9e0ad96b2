// Scene loading by build index: additive and single, at once and at end of frame,
// unloading, the kept area, and indices outside the build list.
#include <gmock/gmock.h>

#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Scene.h"
#include "tests/platform/assets/ContentFixture.h"

namespace assets_test {
namespace {

using platform::LoadSceneMode;
using platform::Scene;
using platform::SceneManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives each test a build list of three scenes, so indices 0, 1 and 2 stand for A, B and C. The
// files are written in the constructor, before a test body can ask for the list.
class SceneManagerTest : public ContentTest {
 protected:
  SceneManagerTest() {
    Write("build.json",
          R"json({"scenes": ["scenes/A.json", "scenes/B.json", "scenes/C.json"]})json");
    // Each scene holds one object named after the scene and carrying a Target, so a journal line
    // such as "Destroy Target@B" also tells which scene the hook ran for.
    for (const char* name : {"A", "B", "C"}) {
      Write(std::string("scenes/") + name + ".json",
            std::string(R"json({"objects": [{"name": ")json") + name +
                R"json(", "components": [{"type": "AssetsTest::Target"}]}]})json");
    }
  }

  // Names come in scene index order, and ElementsAre checks that order too. Objects in the kept
  // area add no name here.
  static std::vector<std::string> LoadedNames() {
    std::vector<std::string> names;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
      names.push_back(SceneManager::GetSceneAt(i)->name());
    }
    return names;
  }
};

TEST_F(SceneManagerTest, AdditiveLoadRunsCreationHooksBeforeReturningAndUnloadAtEndOfFrame) {
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
  // A scene named "Untitled" is there before any load. It keeps B from being the only loaded
  // scene, which could not be unloaded.
  Scene* untitled = SceneManager::GetActiveScene();

  Scene* b = SceneManager::LoadScene(1, LoadSceneMode::Additive);

  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->buildIndex(), 1);
  EXPECT_EQ(SceneManager::GetSceneByBuildIndex(1), b);
  EXPECT_EQ(SceneManager::GetActiveScene(), untitled);
  EXPECT_THAT(LoadedNames(), ElementsAre("Untitled", "B"));
  EXPECT_THAT(Journal(), ElementsAre("Create Target@B", "Enable Target@B"));
  // Create and Enable already ran inside LoadScene; Start waits for the next frame.
  RunFrame();
  EXPECT_THAT(Journal(), ElementsAre("Create Target@B", "Enable Target@B", "Start Target@B"));
  Journal().clear();

  // The call only requests the unload: no hook runs and the operation stays open until the frame
  // below.
  auto unload = SceneManager::UnloadSceneAsync(1);
  int completions = 0;
  unload->completed.Add([&] { ++completions; });
  EXPECT_FALSE(unload->isDone());
  EXPECT_THAT(Journal(), IsEmpty());
  RunFrame();
  EXPECT_TRUE(unload->isDone());
  EXPECT_FALSE(unload->failed());
  EXPECT_FLOAT_EQ(unload->progress(), 1.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_THAT(Journal(), ElementsAre("Disable Target@B", "Destroy Target@B"));
  EXPECT_EQ(SceneManager::GetSceneByBuildIndex(1), nullptr);
  EXPECT_THAT(LoadedNames(), ElementsAre("Untitled"));
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(SceneManagerTest, AsyncLoadBuildsAtEndOfTheRequestingFrameAndIsDoneFromTheNext) {
  // The probe's Update writes whether the load is done, which places the load within the frame.
  platform::SceneObject::Create("Watcher")->AddComponent<Probe>();
  auto load = SceneManager::LoadSceneAsync(2, LoadSceneMode::Additive);
  Probe::Watched() = load;
  int completions = 0;
  load->completed.Add([&] { ++completions; });
  EXPECT_FALSE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 0.0f);
  EXPECT_EQ(SceneManager::sceneCount(), 1);

  RunFrame();
  // Update comes before the scene is built, so the probe still reads 0, although the load is done
  // once RunFrame returns.
  EXPECT_THAT(Journal(), ElementsAre("Update done=0", "Create Target@C", "Enable Target@C"));
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(completions, 1);
  ASSERT_NE(load->scene(), nullptr);
  EXPECT_EQ(load->scene()->name(), "C");

  Journal().clear();
  RunFrame();
  // C's Start runs ahead of the probe's Update in the following frame, and the completion callback
  // is not called a second time.
  EXPECT_THAT(Journal(), ElementsAre("Start Target@C", "Update done=1"));
  EXPECT_EQ(completions, 1);
}

TEST_F(SceneManagerTest, SingleLoadReplacesEveryLoadedSceneButNotTheKeptArea) {
  // Without a mode argument the load is a single one: "Untitled" is gone afterwards.
  Scene* a = SceneManager::LoadScene(0);
  ASSERT_NE(a, nullptr);
  EXPECT_THAT(LoadedNames(), ElementsAre("A"));
  EXPECT_EQ(SceneManager::GetActiveScene(), a);

  platform::SceneObject* keeper = platform::SceneObject::Create("Keeper");
  // The Target makes the keeper visible in the journal: closing it by mistake would add "Disable
  // Target@Keeper" to the lines expected below.
  keeper->AddComponent<Target>();
  engine().KeepAcrossLoads(*keeper);
  ASSERT_NE(SceneManager::LoadScene(1, LoadSceneMode::Additive), nullptr);
  // Drops the creation lines of A, the keeper and B, so that only the effects of the single load
  // are compared.
  Journal().clear();

  Scene* c = SceneManager::LoadScene(2, LoadSceneMode::Single);

  ASSERT_NE(c, nullptr);
  EXPECT_THAT(LoadedNames(), ElementsAre("C"));
  EXPECT_EQ(SceneManager::GetActiveScene(), c);
  // The old scenes went first, then the new one came to life.
  EXPECT_THAT(Journal(), ElementsAre("Disable Target@A", "Destroy Target@A", "Disable Target@B",
                                     "Destroy Target@B", "Create Target@C", "Enable Target@C"));
  EXPECT_EQ(platform::SceneObject::Find("Keeper"), keeper);
  EXPECT_EQ(keeper->scene(), &engine().keptScene());
}

TEST_F(SceneManagerTest, AsyncSingleLoadReplacesTheScenesAtEndOfFrame) {
  ASSERT_NE(SceneManager::LoadScene(0), nullptr);
  auto load = SceneManager::LoadSceneAsync(1);
  // Until the frame ends the old scene stays in place, even though this load will replace it.
  EXPECT_THAT(LoadedNames(), ElementsAre("A"));
  RunFrame();
  EXPECT_TRUE(load->isDone());
  EXPECT_THAT(LoadedNames(), ElementsAre("B"));
  EXPECT_EQ(SceneManager::GetActiveScene(), load->scene());
}

TEST_F(SceneManagerTest, ABrokenFileLoadedInSingleModeClosesNothing) {
  ASSERT_NE(SceneManager::LoadScene(0), nullptr);
  // Replaces the valid B file with one whose object name is a number. The file is read when the
  // scene loads, so the change takes effect here.
  Write("scenes/B.json", R"json({"objects": [{"name": 1}]})json");
  Journal().clear();

  EXPECT_EQ(SceneManager::LoadScene(1), nullptr);

  EXPECT_THAT(Errors(), ElementsAre("content/scenes/B.json: /objects/0/name: expected a text, "
                                    "found an integer"));
  EXPECT_THAT(LoadedNames(), ElementsAre("A"));
  // An empty journal shows that the file was rejected before any hook of A ran, and that nothing
  // of B was created.
  EXPECT_THAT(Journal(), IsEmpty());
}

TEST_F(SceneManagerTest, BuildIndicesOutsideTheListAreRefused) {
  // Valid indices run from 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(SceneManager::LoadScene(3), nullptr);
  auto load = SceneManager::LoadSceneAsync(-1, LoadSceneMode::Additive);
  auto unloadOutside = SceneManager::UnloadSceneAsync(7);
  // Index 2 is in the list but C is not loaded, which gives a different message from an index out
  // of range.
  auto unloadNotLoaded = SceneManager::UnloadSceneAsync(2);

  // Refused requests still return an operation, already done and failed without a frame having
  // run.
  for (const auto& operation : {load, unloadOutside, unloadNotLoaded}) {
    EXPECT_TRUE(operation->isDone());
    EXPECT_TRUE(operation->failed());
  }
  EXPECT_THAT(
      Errors(),
      ElementsAre("SceneManager.LoadScene: build index 3 is out of range (the build list has 3 "
                  "scenes)",
                  "SceneManager.LoadSceneAsync: build index -1 is out of range (the build list "
                  "has 3 scenes)",
                  "SceneManager.UnloadSceneAsync: build index 7 is out of range (the build list "
                  "has 3 scenes)",
                  "SceneManager.UnloadSceneAsync: no loaded scene has build index 2"));
  // A refused request must leave no work behind for the end of the frame.
  RunFrame();
  EXPECT_THAT(LoadedNames(), ElementsAre("Untitled"));
}

TEST_F(SceneManagerTest, TheOnlyLoadedSceneStaysLoaded) {
  Scene* a = SceneManager::LoadScene(0);
  ASSERT_NE(a, nullptr);
  // The load of A replaced "Untitled", so unloading A would leave no scene at all.
  auto unload = SceneManager::UnloadSceneAsync(*a);
  RunFrame();
  EXPECT_TRUE(unload->isDone());
  EXPECT_TRUE(unload->failed());
  EXPECT_THAT(Errors(),
              ElementsAre("SceneManager.UnloadSceneAsync: A is the only loaded scene and stays "
                          "loaded"));
  EXPECT_THAT(LoadedNames(), ElementsAre("A"));
}

TEST_F(SceneManagerTest, LoadingByPathFindsTheBuildIndex) {
  // The path is normalised to "scenes/B.json" before it is looked up, and the scene reports that
  // form as its path.
  Scene* b = SceneManager::LoadScene("./scenes/../scenes/B.json", LoadSceneMode::Additive);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->buildIndex(), 1);
  EXPECT_EQ(b->path(), "scenes/B.json");
}

// Uses the base fixture, so the list written here is the only content this test sets up.
TEST_F(ContentTest, ABrokenBuildListIsReportedOnceAndReadsAsEmpty) {
  Write("build.json", R"json({"scenes": ["scenes/A.json", 4]})json");
  // One bad entry voids the whole list: the count is 0, not 1 for the readable first entry.
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 0);
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 0);
  // Lookups in the list that could not be read add nothing to its one message.
  EXPECT_EQ(SceneManager::LoadScene(0), nullptr);
  EXPECT_TRUE(SceneManager::LoadSceneAsync(0, LoadSceneMode::Additive)->failed());
  EXPECT_EQ(platform::Resources::Load("HarborSettings"), nullptr);
  EXPECT_THAT(Errors(), ElementsAre("content/build.json: /scenes/1: expected a text, found an "
                                    "integer"));
}

TEST_F(SceneManagerTest, AListedSceneThatDoesNotExistNamesItsEntryInTheBuildList) {
  // The list still names B; only its file is gone.
  std::filesystem::remove(platform::ContentRoot::Get() / "scenes/B.json");
  EXPECT_EQ(SceneManager::LoadScene(1), nullptr);
  EXPECT_TRUE(SceneManager::LoadSceneAsync(1, LoadSceneMode::Additive)->failed());
  const std::string message = "content/build.json: /scenes/1: content/scenes/B.json: no such file";
  // Unlike an unreadable list, a missing scene file is reported on each attempt, hence the same
  // message twice.
  EXPECT_THAT(Errors(), ElementsAre(message, message));
}

TEST(ShippedContent, TheDefaultSceneLoadsWithCoreTypesOnly) {
  // Declared before the engine, so the capture covers the engine's construction and outlives it.
  platform::CaptureLog log;
  platform::Engine engine;
  Scene* scene = SceneManager::LoadScene("scenes/Default.json");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
  EXPECT_FALSE(scene->rootObjects().empty());
}

}  // namespace
}  // namespace assets_test
