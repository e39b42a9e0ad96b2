// The game's analytics and social bridges, against a recording event sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/ActionManager.h"
#include "game/utility/AnalyticManager.h"
#include "game/utility/Plaza_Manager.h"
#include "platform/core/Time.h"
#include "platform/services/EventLog.h"
#include "platform/services/SocialService.h"
#include "tests/framework/core/FrameworkFixture.h"

namespace game_test {
namespace {

using Utility::AnalyticManager;
using Utility::Plaza_Manager;

// The fixture hands its sink to the process-wide event log for the life of one test. Member
// initialisers run before the constructor body, so the sink already exists when it is handed over.
// The destructor body detaches it before the member is released, so later code does not report
// into a finished test's recording.
class ServiceBridgesTest : public framework_test::FrameworkTest {
 protected:
  ServiceBridgesTest() { platform::EventLog::Use(sink); }
  ~ServiceBridgesTest() override { platform::EventLog::Use(nullptr); }

  /// "service:event" of every event sent so far.
  std::vector<std::string> Sent() const {
    std::vector<std::string> sent;
    for (const auto& event : sink->events()) {
      // A missing key reads as an empty string, so an incomplete event still shows up in the
      // comparison as ":" instead of throwing.
      sent.push_back(event.value("service", "") + ":" + event.value("event", ""));
    }
    return sent;
  }

  std::shared_ptr<platform::RecordingEventSink> sink =
      std::make_shared<platform::RecordingEventSink>();
};

TEST_F(ServiceBridgesTest, AnalyticsStartsThenReportsEveryGameplayStartAndLevelProgression) {
  auto* hub = Make<Managers::ActionManager>("Hub");
  Make<AnalyticManager>("Analytics");
  // The frame runs before the first raise, because "initialize" is expected ahead of the events
  // that the hub causes.
  Frames(1);
  hub->OnGameStarted.Raise();
  hub->OnGameWin.Raise();
  hub->OnGameStarted.Raise();
  // A start gives two events and a win gives one, so start, win, start after the initialisation
  // makes 1 + 2 + 1 + 2 = 6. The progressions of the first start and of the win therefore sit at
  // indexes 2 and 3, which the checks below rely on.
  EXPECT_EQ(Sent(),
            (std::vector<std::string>{"analytics:initialize", "publishing:gameplayStarted",
                                      "analytics:progression", "analytics:progression",
                                      "publishing:gameplayStarted", "analytics:progression"}));
  const auto& events = sink->events();
  EXPECT_EQ(events[2]["status"], "start");
  EXPECT_EQ(events[3]["status"], "complete");
  EXPECT_EQ(events[3]["progression"], events[2]["progression"]) << "named by the level";
}

TEST_F(ServiceBridgesTest, SocialBridgeActivatesOnceInitialisedAndKeepsOneInstance) {
  Plaza_Manager* first = Make<Plaza_Manager>("Social");
  EXPECT_EQ(Plaza_Manager::instance().Get(), first);
  EXPECT_EQ(first->sceneObject()->scene(), &engine->keptScene());
  platform::Ref<platform::SceneObject> copy = platform::SceneObject::Create("Social Copy");
  copy->AddComponent<Plaza_Manager>();
  EXPECT_TRUE(Sent().empty());  // nothing before the service reports itself initialised
  Frames(1);
  // The Ref reads false once its object is destroyed, so this shows that the whole second object
  // went, not just its component. The single activation below shows that the copy did not activate
  // a second time.
  EXPECT_FALSE(copy);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"social:initialize", "social:activateApp"}));
}

TEST_F(ServiceBridgesTest, EventsBeforeInitialisationAreDropped) {
  Make<Plaza_Manager>("Social");
  Plaza_Manager::SendPlazaEvent("upgrade", "speed");
  Frames(1);
  Plaza_Manager::SendPlazaEvent("upgrade", "income");
  // Initialise, activate and the "income" event make three; a fourth would mean that the early
  // "speed" event was queued and sent later. The assertion also guards the back() call that
  // follows.
  ASSERT_EQ(sink->events().size(), 3u);
  const nlohmann::json& event = sink->events().back();
  EXPECT_EQ(event.value("event", ""), "appEvent");
  EXPECT_EQ(event.dump().find("speed"), std::string::npos);
  // Searching the dumped text finds the pair at any depth of the event. It depends on the compact
  // dump, which puts no space after the colon.
  EXPECT_NE(event.dump().find("\"label\":\"income\""), std::string::npos);
  EXPECT_NE(event.dump().find("\"header\":\"upgrade\""), std::string::npos);
}

TEST_F(ServiceBridgesTest, TheServiceScreenPausesTheGame) {
  Make<Plaza_Manager>("Social");
  Frames(1);
  platform::SocialService::Get().SetGameShown(false);
  EXPECT_EQ(platform::Time::timeScale(), 0);
  platform::SocialService::Get().SetGameShown(true);
  EXPECT_EQ(platform::Time::timeScale(), 1);
}

}  // namespace
}  // namespace game_test
