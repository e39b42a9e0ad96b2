// Boot and remote configuration: the origin messages, the typed reads, the statistics
// text, the hand-over from the boot scene to the main scene with its timing, and the
// scene loader.
#include <gtest/gtest.h>

#include <fstream>

#include "framework/core/CoreManager.h"
#include "framework/core/HarborSettings.h"
#include "framework/core/LevelManager.h"
#include "framework/core/RemoteConfig.h"
#include "framework/core/SceneLoader.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "tests/framework/core/FrameworkFixture.h"
#include "tests/framework/core/GatedConfigServer.h"

namespace framework_test {
namespace {

using platform::LogLevel;
using platform::Prefs;
using platform::SceneManager;

// Exact in binary, so that game time sums exactly.
constexpr float kFrame = 1.0f / 32.0f;

class RemoteConfigTest : public FrameworkTest {
 protected:
  /// A remote settings component (no scene change) after its fetch of `document`.
  RemoteConfig* MakeReady(const nlohmann::json& document) {
    UseRemoteDocument(document);
    RemoteConfig* remote = Make<RemoteConfig>("Remote");
    Frames(1);
    AwaitFetch();
    return remote;
  }
};

TEST_F(RemoteConfigTest, OriginMessagesAndReadiness) {
  RemoteConfig* remote = MakeReady({{"isStatsEnabled", false}});
  EXPECT_TRUE(remote->isDataReady);
  EXPECT_TRUE(
      log.Contains(LogLevel::Info, "New settings loaded this session; update values accordingly."));
  // Nothing is loaded without increaseSceneOnLoad.
  Frames(400, kFrame);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(remote->sceneObject()->scene(), &engine->keptScene());

  // The next run finds nothing at the source and falls back to the cached document.
  engine.reset();
  engine = std::make_unique<platform::Engine>();
  std::filesystem::remove(dataFolder / "remote-document.json");
  log.Clear();
  remote = Make<RemoteConfig>("Remote");
  Frames(1);
  AwaitFetch();
  EXPECT_TRUE(log.Contains(
      LogLevel::Info,
      "No settings loaded this session; using cached values from a previous session."));
  EXPECT_FALSE(remote->GetBool("isStatsEnabled", true));

  engine.reset();
  engine = std::make_unique<platform::Engine>();
  platform::RemoteConfigService::Get().Configure({});
  std::filesystem::remove(dataFolder / "remote-config-cache.json");
  log.Clear();
  Make<RemoteConfig>("Remote");
  Frames(1);
  AwaitFetch();
  EXPECT_TRUE(
      log.Contains(LogLevel::Info, "No settings loaded this session; using default values."));
}

TEST_F(RemoteConfigTest, TypedReads) {
  RemoteConfig* remote = MakeReady({{"speed", 1.5},
                                    {"count", 3},
                                    {"name", "peg"},
                                    {"flag", true},
                                    {"offset", {{"x", 1}}},
                                    {"broken", "[1, 2]"},
                                    {"text", "not json"}});
  log.Clear();
  EXPECT_TRUE(remote->HasKey("speed"));
  EXPECT_FALSE(remote->HasKey("missing"));
  EXPECT_FLOAT_EQ(remote->GetFloat("speed", 0), 1.5f);
  EXPECT_EQ(remote->GetInt("count", 0), 3);
  EXPECT_EQ(remote->GetString("name", ""), "peg");
  EXPECT_TRUE(remote->GetBool("flag", false));
  EXPECT_EQ(remote->GetInt("name", 9), 0);  // present but not an int
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

  EXPECT_FLOAT_EQ(remote->GetFloat("missing", 2.5f), 2.5f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Key not found: missing"));
  EXPECT_EQ(remote->GetString("absent", "fallback"), "fallback");
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);

  EXPECT_EQ(remote->GetVector3("offset", {9, 9, 9}), platform::Vec3(1, 0, 0));
  for (const char* key : {"broken", "text", "count"}) {
    EXPECT_EQ(remote->GetVector3(key, {7, 8, 9}), platform::Vec3(7, 8, 9));
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Vector data is not valid: ") + key));
  }
}

TEST_F(RemoteConfigTest, StatsText) {
  UseRemoteDocument({{"b", "text"}, {"a", 2}, {"c", {{"k", true}}}});
  RemoteConfig* remote = Make<RemoteConfig>("Remote");
  remote->showDebugLogs = true;
  EXPECT_EQ(remote->GetStats(), "<color=#FF0000> Remote config is not ready! </color>");
  Frames(1);
  AwaitFetch();
  EXPECT_EQ(remote->GetStats(), "a: 2\nb: text\nc: {\"k\":true}\n");
  remote->showDebugLogs = false;
  EXPECT_EQ(remote->GetStats(), std::nullopt);
}

TEST_F(RemoteConfigTest, MainSceneIsLastOfTheBuildList) {
  const std::filesystem::path content = dataFolder / "content";
  std::filesystem::create_directories(content);
  std::ofstream(content / "build.json")
      << R"({"scenes": ["scenes/A.json", "scenes/B.json", "scenes/C.json"]})";
  platform::ContentRoot::Set(content);
  UseRemoteDocument(nlohmann::json::object());
  platform::SceneObject* holder = platform::SceneObject::Create("Remote");
  holder->SetActive(false);
  RemoteConfig* remote = holder->AddComponent<RemoteConfig>();
  remote->mainSceneIsLast = true;
  remote->mainSceneIndex = 7;
  holder->SetActive(true);
  Frames(1);
  EXPECT_EQ(remote->mainSceneIndex, 2);
  AwaitFetch();
  platform::ContentRoot::Set({});
}

TEST_F(RemoteConfigTest, EnvironmentComesFromTheNamedSettings) {
  UseRemoteDocument(nlohmann::json::object());
  Make<RemoteConfig>("Remote");
  Frames(1);
  AwaitFetch();
  EXPECT_EQ(platform::RemoteConfigService::Get().environmentID(), "production");
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(RemoteConfigTest, MissingSettingsFetchWithAnEmptyEnvironment) {
  const std::filesystem::path content = dataFolder / "content";
  std::filesystem::create_directories(content);
  std::ofstream(content / "build.json") << R"({"scenes": [], "resources": {}})";
  platform::ContentRoot::Set(content);
  platform::RemoteConfigService::Get().SetEnvironmentID("stale");
  UseRemoteDocument(nlohmann::json::object());
  RemoteConfig* remote = Make<RemoteConfig>("Remote");
  Frames(1);
  AwaitFetch();
  platform::ContentRoot::Set({});
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "the lookup reports it, once";
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "no resource named \"HarborSettings\""));
  EXPECT_EQ(platform::RemoteConfigService::Get().environmentID(), "");
  EXPECT_TRUE(remote->isDataReady);
}

/// The real boot and main scenes of content/, with the fetch answered when the test says.
class BootTest : public FrameworkTest {
 protected:
  void Boot() {
    platform::RemoteConfigService::Get().Configure({server.url(), "", 60.0f});
    ASSERT_NE(SceneManager::LoadScene(0), nullptr);
    Frames(1, kFrame);  // RemoteConfig starts: the fetch begins
    remote = RemoteConfig::Instance();
    ASSERT_NE(remote, nullptr);
    bornTime = platform::Time::time();
  }
  /// Frames until `seconds` of game time passed since the boot component started.
  void RunUntilSinceBorn(float seconds) {
    while (platform::Time::time() - bornTime < seconds) Frames(1, kFrame);
  }
  /// Answers the fetch; frames of no duration until its completion arrives.
  void CompleteFetch() {
    server.Release();
    AwaitFetch();
    ASSERT_TRUE(remote->isDataReady);
  }
  /// Frames until the boot scene is gone; the game time since start at that frame.
  float RunUntilBootUnloaded() {
    for (int i = 0; i < 1000 && SceneManager::GetSceneByBuildIndex(0); ++i) {
      EXPECT_EQ(SceneManager::GetSceneByBuildIndex(1) != nullptr || i == 0, true);
      Frames(1, kFrame);
    }
    return static_cast<float>(platform::Time::time() - bornTime);
  }

  GatedConfigServer server{{{"repeatStartLevelIndex", 0}}};
  RemoteConfig* remote = nullptr;
  double bornTime = 0;
};

TEST_F(BootTest, FetchAtOneSecondWaitsForTheMinimumDuration) {
  Prefs::SetInt("game_level", 1);
  Boot();
  // The shipped boot scene sets a shorter wait than the component's own 4.5 s.
  EXPECT_FLOAT_EQ(remote->minimumWaitDuration, 1.5f);
  RunUntilSinceBorn(1.0f);
  EXPECT_EQ(SceneManager::GetSceneByBuildIndex(1), nullptr);
  CompleteFetch();
  Frames(1, kFrame);
  EXPECT_NE(SceneManager::GetSceneByBuildIndex(1), nullptr);  // loaded at once
  EXPECT_NE(SceneManager::GetSceneByBuildIndex(0), nullptr);
  EXPECT_FLOAT_EQ(RunUntilBootUnloaded(), 1.5f);

  // RemoteConfig lives on; the level for the stored number is in place and playing.
  EXPECT_EQ(RemoteConfig::Instance(), remote);
  auto* levels = Managers::LevelManager::Instance();
  ASSERT_NE(levels, nullptr);
  ASSERT_NE(levels->ActiveLevelData(), nullptr);
  EXPECT_EQ(levels->ActiveLevelData()->levelName(), "Level2");
  ASSERT_NE(levels->ActiveLevelObject(), nullptr);
  EXPECT_EQ(levels->ActiveLevelObject()->name(), "Level 2");
  EXPECT_TRUE(Managers::CoreManager::Instance()->IsGameStarted());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(BootTest, FetchAtSixSecondsUnloadsAsSoonAsTheLoadIsDone) {
  Boot();
  RunUntilSinceBorn(6.0f);
  CompleteFetch();
  EXPECT_NE(SceneManager::GetSceneByBuildIndex(0), nullptr);
  Frames(1, kFrame);  // the main scene comes in at the end of the completion frame
  EXPECT_NE(SceneManager::GetSceneByBuildIndex(1), nullptr);
  Frames(1, kFrame);  // the load reads done: the boot scene goes
  EXPECT_EQ(SceneManager::GetSceneByBuildIndex(0), nullptr);
}

TEST_F(BootTest, WithoutCompletionTheGameStaysInTheBootScene) {
  Boot();
  RunUntilSinceBorn(10.0f);
  EXPECT_FALSE(remote->isDataReady);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_NE(SceneManager::GetSceneByBuildIndex(0), nullptr);
  server.Release();
}

TEST_F(BootTest, ABrokenMainSceneIsReportedOnceAndTheBootSceneStays) {
  const std::filesystem::path content = dataFolder / "content";
  std::filesystem::copy(ROPEFIELD_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
  std::ofstream(content / "scenes" / "Main.json") << R"({"objects": [{"nmae": "Typo"}]})";
  platform::ContentRoot::Set(content);
  Boot();
  CompleteFetch();
  RunUntilSinceBorn(6.0f);
  platform::ContentRoot::Set({});
  EXPECT_NE(SceneManager::GetSceneByBuildIndex(0), nullptr);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "content/scenes/Main.json: /objects/0/nmae"));
}

TEST_F(BootTest, SceneLoaderCountsFromOne) {
  Helpers::SceneLoader* loader = Make<Helpers::SceneLoader>("Loader");
  loader->LoadScene(1);
  EXPECT_NE(SceneManager::GetSceneByBuildIndex(0), nullptr);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
  server.Release();
}

}  // namespace
}  // namespace framework_test
