/*
 * Checks which events the analytics, publishing and social bridges write to the event log, and
 * that play goes on when the log cannot be written. The calls reach whichever sink EventLog
 * currently uses; the fixture selects the default one, a JSON-lines file in the data folder, and
 * some tests put a recorder or a file sink of their own in its place. Social initialisation
 * completes in an engine frame, so a frame has to run between Init and the social calls that are
 * to be logged.
 */
#include <gtest/gtest.h>

#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/EventLog.h"
#include "platform/services/PublishingService.h"
#include "platform/services/SocialService.h"
#include "tests/platform/services/ServiceTestSupport.h"

namespace {

using namespace platform;
using servicestest::TempFolder;

class ServiceBridgesTest : public ::testing::Test {
 protected:
  ServiceBridgesTest() {
    DataFolder::Set(data.Path());
    EventLog::Use(nullptr);
  }
  // The sink and the data folder outlive a single test, so both are put back before the temporary
  // folder goes away.
  ~ServiceBridgesTest() override {
    EventLog::Use(nullptr);
    DataFolder::Reset();
  }
  std::vector<nlohmann::json> Lines() const {
    return servicestest::ReadJsonLines(data / EventLog::kFileName);
  }

  TempFolder data;
  // Declared after the folder, so it is destroyed first, while the folder still exists.
  Engine engine;
};

// Seven lines are expected: the second Initialize adds none, and SetGameShown calls its handler
// without logging.
TEST_F(ServiceBridgesTest, EachBridgeCallWritesOneLine) {
  AnalyticsService::Get().Initialize();
  AnalyticsService::Get().Initialize();
  AnalyticsService::Get().ProgressionEvent(ProgressionStatus::Complete, "Income", 3);
  PublishingService::GameplayStarted();

  int initCompleted = 0;
  std::vector<bool> shown;
  SocialService& social = SocialService::Get();
  social.Init([&] { ++initCompleted; }, [&](bool isShown) { shown.push_back(isShown); });
  EXPECT_FALSE(social.IsInitialized()) << "completion comes in a frame";
  engine.RunFrame(0.02f);
  EXPECT_TRUE(social.IsInitialized());
  EXPECT_EQ(initCompleted, 1);
  social.ActivateApp();
  // The quotes in the label have to survive being written as JSON and parsed again. Having no
  // value must leave valueToSum out rather than write a zero or null.
  social.LogAppEvent("header", std::nullopt, {{"header", "header"}, {"label", "level \"1\""}});
  social.LogAppEvent("purchase", 2.5f, {});
  social.SetGameShown(false);
  EXPECT_EQ(shown, std::vector<bool>{false});

  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 7u);
  // Compares just the keys given, because the time and frame number differ from run to run and are
  // checked for presence only.
  auto expectLine = [&](std::size_t index, const nlohmann::json& expected) {
    for (const auto& [key, value] : expected.items()) {
      EXPECT_EQ(lines[index][key], value) << "line " << index << ", " << key;
    }
    EXPECT_TRUE(lines[index].contains("unixMs") && lines[index].contains("frame"));
  };
  expectLine(0, {{"service", "analytics"}, {"event", "initialize"}});
  expectLine(1, {{"service", "analytics"},
                 {"event", "progression"},
                 {"status", "complete"},
                 {"progression", "Income"},
                 {"score", 3}});
  expectLine(2, {{"service", "publishing"}, {"event", "gameplayStarted"}});
  expectLine(3, {{"service", "social"}, {"event", "initialize"}});
  expectLine(4, {{"service", "social"}, {"event", "activateApp"}});
  expectLine(5, {{"event", "appEvent"},
                 {"name", "header"},
                 {"parameters", {{"header", "header"}, {"label", "level \"1\""}}}});
  EXPECT_FALSE(lines[5].contains("valueToSum"));
  // 2.5 is exact in binary, so the float passed in equals the double parsed from the file.
  expectLine(6, {{"name", "purchase"}, {"valueToSum", 2.5}});
}

// Init is not called here, so each call gives one warning, and the missing file shows that nothing
// reached the log.
TEST_F(ServiceBridgesTest, SocialCallsBeforeInitialisationAreDropped) {
  CaptureLog log;
  SocialService::Get().ActivateApp();
  SocialService::Get().LogAppEvent("header", std::nullopt, {});
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "not initialised; event header dropped"));
  EXPECT_FALSE(std::filesystem::exists(data / EventLog::kFileName));
}

TEST_F(ServiceBridgesTest, TestsCanRecordWhatWasSent) {
  // The test keeps its own shared pointer, so that it can read the events after handing the sink
  // over.
  auto recorder = std::make_shared<RecordingEventSink>();
  EventLog::Use(recorder);
  PublishingService::GameplayStarted();
  ASSERT_EQ(recorder->events().size(), 1u);
  EXPECT_EQ(recorder->events()[0]["event"], "gameplayStarted");
  EXPECT_FALSE(std::filesystem::exists(data / EventLog::kFileName));
}

TEST_F(ServiceBridgesTest, AnUnwritableLogWarnsOnceAndPlayGoesOn) {
  struct Case {
    const char* what;
    std::filesystem::path file;
  };
  // A plain file where the log's path needs a folder, so that folder can't be created.
  servicestest::WriteBytes(data / "plain-file", "");
  // On Linux /dev/full can be opened but fails writes with "no space left", which covers an error
  // that comes after opening.
  const Case cases[] = {
      {"unwritable folder", data / "plain-file" / "events.jsonl"},
      {"full disk", "/dev/full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new sink for each case: two events must give one warning in all, and the first case must
    // not use up the second one's.
    EventLog::Use(std::make_shared<EventLogFile>(c.file));
    CaptureLog log;
    PublishingService::GameplayStarted();
    AnalyticsService::Get().ProgressionEvent(ProgressionStatus::Start, "Speed", 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "cannot write " + c.file.string()));
  }
}

TEST_F(ServiceBridgesTest, ALinkAtTheLogIsNeverWrittenThrough) {
  servicestest::WriteBytes(data / "outside.txt", "outside");
  const std::filesystem::path file = data / EventLog::kFileName;
  // One link leads to an existing file and one to nothing, since opening a dangling link for
  // writing could create its target.
  for (const char* target : {"outside.txt", "missing.txt"}) {
    SCOPED_TRACE(target);
    // Removes the link itself, not its target, and does no harm in the first round, when there is
    // nothing to remove.
    std::filesystem::remove(file);
    std::filesystem::create_symlink(data / target, file);
    EventLog::Use(std::make_shared<EventLogFile>(file));
    CaptureLog log;
    PublishingService::GameplayStarted();
    PublishingService::GameplayStarted();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "is a symbolic link; it is not followed"));
  }
  EXPECT_EQ(servicestest::ReadBytes(data / "outside.txt"), "outside");
  EXPECT_FALSE(std::filesystem::exists(data / "missing.txt"));
}

}  // namespace
