// Single instances (registration, duplicates, the three accessors) and the event hub's
// catalogue of named events.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "framework/core/RemoteConfig.h"
#include "platform/core/AuthoredEvent.h"
#include "platform/input/TouchInput.h"
#include "tests/framework/core/EventSources.h"
#include "tests/framework/core/FrameworkFixture.h"

namespace framework_test {
namespace {

using ActionTriggers::EventTypes;
using Managers::ActionManager;
using Managers::CoreManager;
using platform::LogLevel;

// Checks how a component type settles on one live instance and how events are found by field name.
// The first group creates and destroys components, then asks for the instance through accessors
// that treat an absent one differently: silent null, null with a warning, or a new object. The
// second group puts a hub beside event sources and looks events up by text; the hub comes first,
// then the sources, and the first match receives the listener. Removal of a duplicate is checked a
// frame later, through a Ref that turns false once its component is gone.
class SingletonTest : public FrameworkTest {};

TEST_F(SingletonTest, SecondInstanceLosesOnlyItsComponent) {
  CoreManager* first = Make<CoreManager>("First");
  platform::SceneObject* secondHolder = platform::SceneObject::Create("Second");
  secondHolder->AddComponent<platform::TouchInput>();
  platform::Ref<CoreManager> second = secondHolder->AddComponent<CoreManager>();
  Frames(1);
  EXPECT_FALSE(second);
  EXPECT_NE(secondHolder->GetComponent<platform::TouchInput>(), nullptr);
  EXPECT_EQ(CoreManager::Instance(), first);
  EXPECT_EQ(CoreManager::Request(), first);
}

TEST_F(SingletonTest, DuplicateBornBetweenFramesNeverStarts) {
  UseRemoteDocument(nlohmann::json::object());
  Make<RemoteConfig>("First");
  Frames(1);
  // The first fetch has to finish here, otherwise fetching() below could still report that one and
  // not a second.
  AwaitFetch();
  platform::SceneObject* second = platform::SceneObject::Create("Second");
  platform::Ref<RemoteConfig> duplicate = second->AddComponent<RemoteConfig>();
  Frames(1);
  EXPECT_FALSE(duplicate);
  // Its start would have fetched again and moved its object to the kept area.
  EXPECT_FALSE(platform::RemoteConfigService::Get().fetching());
  EXPECT_NE(second->scene(), &engine->keptScene());
}

TEST_F(SingletonTest, AccessorsWithoutAnyInstance) {
  EXPECT_EQ(CoreManager::Instance(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

  // The warning uses the bare class name, while the object made by ForceRequest is named with the
  // namespace.
  EXPECT_EQ(CoreManager::Request(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "There is no instance of CoreManager in the scene"));

  CoreManager* made = CoreManager::ForceRequest();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->sceneObject()->name(), "Managers::CoreManager");
  EXPECT_EQ(made->transform()->parent(), nullptr);
  EXPECT_EQ(CoreManager::Request(), made);
  EXPECT_EQ(CoreManager::ForceRequest(), made);
}

TEST_F(SingletonTest, DestroyedInstanceCountsAsAbsentAndInstanceFindsTheNext) {
  CoreManager* first = Make<CoreManager>("First");
  platform::SceneObject* later = platform::SceneObject::Create("Later");
  later->SetActive(false);
  // The component exists but its creation has not run, as its object is inactive; so it neither
  // registers nor loses out as a duplicate of the first.
  CoreManager* next = later->AddComponent<CoreManager>();

  platform::Object::DestroyImmediate(first->sceneObject());
  log.Clear();
  EXPECT_EQ(CoreManager::Request(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  // An inactive object is not searched.
  EXPECT_EQ(CoreManager::Instance(), nullptr);

  later->SetActive(true);  // its creation registers it
  EXPECT_EQ(CoreManager::Request(), next);
  platform::Object::DestroyImmediate(later);

  CoreManager* third = Make<CoreManager>("Third");
  EXPECT_EQ(CoreManager::Instance(), third);
  // A name other than the type's shows that the existing instance was returned and no object was
  // made.
  EXPECT_NE(CoreManager::ForceRequest()->sceneObject()->name(), "Managers::CoreManager");
}

class EventHubTest : public FrameworkTest {
 protected:
  ActionManager* hub = Make<ActionManager>("Hub");
};

TEST_F(EventHubTest, CatalogueListsHubEventsThenEverySourceInOrder) {
  for (int i = 0; i < 40; ++i) Make<PegSource>("Peg");
  // Its events must not appear, because sources on inactive objects are left out: 11 hub events +
  // 40 * 3 = 131 names.
  platform::SceneObject* hidden = platform::SceneObject::Create("Hidden");
  hidden->AddComponent<PegSource>();
  hidden->SetActive(false);

  const std::vector<std::string> names = hub->GetActionNames();
  const std::vector<std::string> hubEvents = {
      "OnGameStarted",       "OnGameEnded",          "OnNewLevelLoaded",    "OnGameLost",
      "OnGameWin",           "OnGameRestarted",      "OnLevelChanged",      "OnGameMoneyChanged",
      "OnLevelMoneyChanged", "OnPerformanceDropMid", "OnPerformanceDropLow"};
  ASSERT_EQ(names.size(), 11u + 40u * 3u);
  EXPECT_TRUE(std::equal(hubEvents.begin(), hubEvents.end(), names.begin()));
  EXPECT_EQ(std::count(names.begin(), names.end(), "onPegCut"), 40);
  // Index 11 is the first name after the hub's eleven, so the sources follow directly, with the
  // events of one source in their own order.
  EXPECT_EQ(names[11], "onPegCut");
  EXPECT_EQ(names[12], "onPegRestored");
  EXPECT_EQ(std::count(names.begin(), names.end(), "cutCount"), 0);
  EXPECT_EQ(hub->GetActionComponents().front(), hub);
}

TEST_F(EventHubTest, ActionTypesByPayload) {
  Make<PegSource>();
  Make<ShadowSource>();
  struct Case {
    const char* name;
    EventTypes type;
  };
  for (const Case& c :
       {Case{"OnLevelChanged", EventTypes::Int}, Case{"OnGameMoneyChanged", EventTypes::Float},
        Case{"OnGameWin", EventTypes::Void}, Case{"onPegCut", EventTypes::Void},
        Case{"onPegNamed", EventTypes::String}, Case{"OnTapped", EventTypes::Bool}}) {
    EXPECT_EQ(hub->GetActionType(c.name), c.type) << c.name;
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  // A same-named field of another kind is passed over; no list bears the name.
  EXPECT_EQ(hub->GetActionType("OnTapCount"), EventTypes::Void);
  // Void is also the answer for an unknown name, so the logged error is what tells the two apart.
  // Names are matched with their exact case, as onpegcut shows.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Action not found: OnTapCount"));
  EXPECT_EQ(hub->GetActionType("onpegcut"), EventTypes::Void);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Action not found: onpegcut"));
}

TEST_F(EventHubTest, ListenerJoinsTheFirstMatchOnly) {
  PegSource* firstPeg = Make<PegSource>();
  PegSource* secondPeg = Make<PegSource>();
  ShadowSource* shadow = Make<ShadowSource>();
  int cuts = 0;
  int wins = 0;
  hub->AddListenerToAction("onPegCut", [&] { ++cuts; });
  hub->AddListenerToAction("OnGameWin", [&] { ++wins; });
  // The second peg and the shadow source have events of the same names, but come later in the
  // search than the first peg and the hub, so raising theirs reaches neither listener.
  secondPeg->onPegCut.Raise();
  shadow->OnGameWin.Raise();
  EXPECT_EQ(cuts + wins, 0);
  firstPeg->onPegCut.Raise();
  hub->OnGameWin.Raise();
  EXPECT_EQ(cuts, 1);
  EXPECT_EQ(wins, 1);

  int level = -1;
  // The template argument names the payload type and has to agree with the event's own.
  hub->AddListenerToAction<int>("OnLevelChanged", [&](int value) { level = value; });
  hub->OnLevelChanged.Raise(7);
  EXPECT_EQ(level, 7);
}

TEST_F(EventHubTest, ListenerErrorsLeaveListsUnchanged) {
  Make<ShadowSource>();
  // An unknown name gives back a connection that is not connected, besides the error.
  const platform::Connection missing = hub->AddListenerToAction("OnNothing", [] {});
  EXPECT_FALSE(missing.Connected());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Action OnNothing not found"));

  // The event carries no value, so an int listener does not fit; it is refused and the list stays
  // at 0 entries.
  hub->AddListenerToAction<int>("OnGameWin", [](int) {});
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "Action OnGameWin does not match"));
  EXPECT_EQ(hub->OnGameWin.Count(), 0u);
  // The first field of that name decides, even when it is not a list.
  hub->AddListenerToAction("OnTapCount", [] {});
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "Action OnTapCount does not match"));
  hub->OnGameWin.Raise();  // no subscribers: nothing happens
}

TEST_F(EventHubTest, AuthoredEventsConnectByName) {
  platform::AuthoredEvent<> started;
  platform::AuthoredEvent<float> money;
  int startedCount = 0;
  float lastMoney = 0;
  started.AddListener([&] { ++startedCount; });
  money.AddListener([&](float value) { lastMoney = value; });

  // The scoped connections are declared after the two authored events, so they are destroyed first
  // and cut the link while the events still exist.
  platform::ScopedConnection startedConnection =
      hub->ConnectEventToAction(started, "OnGameStarted");
  platform::ScopedConnection moneyConnection =
      hub->ConnectEventToAction(money, "OnGameMoneyChanged");
  hub->OnGameStarted.Raise();
  hub->OnGameMoneyChanged.Raise(12.5f);
  EXPECT_EQ(startedCount, 1);
  EXPECT_FLOAT_EQ(lastMoney, 12.5f);

  // Connecting to an unknown name fails silently, unlike AddListenerToAction, so the log must not
  // grow; the working connection stays in place.
  const std::size_t logged = log.Entries().size();
  EXPECT_FALSE(hub->ConnectEventToAction(started, "OnNoSuchEvent").Connected());
  EXPECT_EQ(log.Entries().size(), logged);
  EXPECT_EQ(hub->OnGameStarted.Count(), 1u);
}

TEST_F(EventHubTest, ConnectedEventsLeaveTheHubWithTheirOwner) {
  struct Trigger : platform::Component {
    platform::AuthoredEvent<int> onLevel;
  };
  Trigger* trigger = Make<Trigger>("Trigger");
  int heard = 0;
  trigger->onLevel.AddListener([&](int level) { heard = level; });
  // The returned connection is not kept, and the link still works. It ends when the trigger is
  // destroyed, which keeps the hub from calling into a freed event.
  hub->ConnectEventToAction(trigger->onLevel, "OnLevelChanged");
  hub->OnLevelChanged.Raise(3);
  EXPECT_EQ(heard, 3);

  platform::Object::DestroyImmediate(trigger->sceneObject());
  EXPECT_EQ(hub->OnLevelChanged.Count(), 0u);
  hub->OnLevelChanged.Raise(4);  // the dead trigger is not reached
  EXPECT_EQ(heard, 3);
}

TEST_F(EventHubTest, DescriptionsHoldTheTwoEntries) {
  const auto& descriptions = ActionManager::Descriptions();
  ASSERT_EQ(descriptions.size(), 2u);
  EXPECT_EQ(descriptions.at("OnGameStarted"),
            "Triggered when player or auto play functionality starts the game");
  EXPECT_EQ(descriptions.at("OnGameLost"), "Triggered when player lost the game");
}

}  // namespace
}  // namespace framework_test
