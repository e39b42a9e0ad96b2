// Triggers on named hub events: the typed connections of ActionTrigger, the
// argument-dropping listener of BaseTrigger and its subclasses, stale types, missing
// hubs and names, and triggers destroyed while the hub lives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/ActionManager.h"
#include "framework/helpers/ActionTrigger.h"
#include "framework/helpers/BaseTrigger.h"
#include "framework/helpers/FeelTrigger.h"
#include "framework/helpers/HapticTrigger.h"
#include "framework/helpers/ParticleTrigger.h"
#include "tests/framework/core/FrameworkFixture.h"

namespace {

using ActionTriggers::ActionTrigger;
using ActionTriggers::EventTypes;
using Managers::ActionManager;
using platform::LogLevel;

/// Counts its Trigger calls.
class CountingTrigger final : public ActionTriggers::BaseTrigger {
  PLATFORM_OBJECT(CountingTrigger)
 public:
  // Raised once per event heard, whatever argument the event carried.
  int calls = 0;

 protected:
  void Trigger() override { ++calls; }
};

}  // namespace

// Names BaseTrigger as the base, and is placed at global scope between the two parts of the
// unnamed namespace.
PLATFORM_REGISTER_TYPE(CountingTrigger, "CountingTrigger") {
  type.Base<ActionTriggers::BaseTrigger>();
}

namespace {

// Triggers connect in the first frame after they are made. Each test therefore sets up names,
// types and listeners first, runs a frame, and only then raises events on the hub.
class ActionTriggerTest : public framework_test::FrameworkTest {
 protected:
  // Made ahead of each test body, so the triggers find it when they connect.
  ActionManager* hub = Make<ActionManager>("Hub");

  // Use the returned reference before adding another entry, as a growing list can move its
  // entries.
  ActionTrigger::Event& AddEntry(ActionTrigger& trigger, const char* name, EventTypes type) {
    trigger.Events.emplace_back();
    trigger.Events.back().eventName = name;
    trigger.Events.back().eventType = type;
    return trigger.Events.back();
  }
  CountingTrigger* Counting(const char* eventName) {
    auto* trigger = Make<CountingTrigger>("Counting");
    // Set after the component exists but before the next frame, which is when the name is looked
    // up.
    trigger->eventName = eventName;
    return trigger;
  }
};

TEST_F(ActionTriggerTest, EachEntryConnectsOnlyTheEventOfItsStoredType) {
  auto* trigger = Make<ActionTrigger>("Trigger");
  AddEntry(*trigger, "OnGameMoneyChanged", EventTypes::Float);
  AddEntry(*trigger, "OnLevelChanged", EventTypes::Int);
  AddEntry(*trigger, "OnGameWin", EventTypes::Void);
  // Listeners are code-only and stay with the entry they were added to: add them once
  // the list is complete.
  ActionTrigger::Event& money = trigger->Events[0];
  std::vector<std::string> heard;
  money._eventFloat.AddListener(
      [&](float amount) { heard.push_back("money " + std::to_string(amount)); });
  // This entry is stored as Float, so its untyped event must stay silent; "untyped" is absent from
  // the expected list.
  money._event.AddListener([&] { heard.push_back("untyped"); });
  trigger->Events[1]._eventInt.AddListener(
      [&](int level) { heard.push_back("level " + std::to_string(level)); });
  trigger->Events[2]._event.AddListener([&] { heard.push_back("win"); });
  // The connections are made in this frame. Events raised earlier would not be heard.
  Frames(1);

  hub->OnGameMoneyChanged(12.5f);
  hub->OnLevelChanged(3);
  hub->OnGameWin();
  // `std::to_string` prints six decimals, hence 12.5 as "12.500000".
  EXPECT_EQ(heard, (std::vector<std::string>{"money 12.500000", "level 3", "win"}));
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
}

// One faulty entry must not stop the loop over the others: the wrong type stands first in the list
// and the good entry after it.
TEST_F(ActionTriggerTest, AStaleTypeIsReportedAndTheOtherEntriesStillConnect) {
  auto* trigger = Make<ActionTrigger>("Trigger");
  AddEntry(*trigger, "OnLevelChanged", EventTypes::Float);  // the hub says Int
  AddEntry(*trigger, "OnGameLost", EventTypes::Void);
  AddEntry(*trigger, "NoSuchEvent", EventTypes::Void);  // silently unconnected
  int lost = 0;
  // Fails the test if the mismatched entry is connected after all, since the hub raises this event
  // below.
  trigger->Events[0]._eventFloat.AddListener([&](float) { ADD_FAILURE() << "stale entry ran"; });
  trigger->Events[1]._event.AddListener([&] { ++lost; });
  Frames(1);

  // The message carries the object's name, the index and name of the entry, and both types, enough
  // to find the entry in a scene.
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "ActionTrigger on Trigger: entry 0 (OnLevelChanged) is stored as Float "
                           "but the event carries Int; not connected"));
  // The unknown name in the last entry logs no error here, whereas a BaseTrigger reports one for
  // the same mistake.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  hub->OnLevelChanged(1);
  hub->OnGameLost();
  EXPECT_EQ(lost, 1);
}

// The hub outlives its listeners here, so a connection left behind would call into a destroyed
// object.
TEST_F(ActionTriggerTest, ADestroyedTriggerIsNeverInvoked) {
  auto* trigger = Make<ActionTrigger>("Trigger");
  auto* counting = Counting("OnGameStarted");
  int heard = 0;
  AddEntry(*trigger, "OnGameStarted", EventTypes::Void)._event.AddListener([&] { ++heard; });
  Frames(1);
  // Proves that both triggers were connected, without which the unchanged counts at the end would
  // mean nothing.
  hub->OnGameStarted();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(counting->calls, 1);

  platform::Object::Destroy(trigger->sceneObject());
  platform::Object::Destroy(counting->sceneObject());
  // Destruction is completed during the frame, so the event is raised again only after it.
  Frames(1);
  hub->OnGameStarted();
  EXPECT_EQ(heard, 1);
  // Both connections were removed from the hub's event, not merely skipped when it is raised.
  EXPECT_EQ(hub->OnGameStarted.Count(), 0u);
}

// Both entries begin with a type that differs from the hub's. Refreshing looks each event up by
// name and overwrites the stored type, and needs no frame to have run.
TEST_F(ActionTriggerTest, RefreshingTakesTheHubsTypes) {
  auto* trigger = Make<ActionTrigger>("Trigger");
  AddEntry(*trigger, "OnLevelMoneyChanged", EventTypes::Void);
  AddEntry(*trigger, "OnGameRestarted", EventTypes::String);
  trigger->RefreshEventTypes();
  EXPECT_EQ(trigger->Events[0].eventType, EventTypes::Float);
  EXPECT_EQ(trigger->Events[1].eventType, EventTypes::Void);
  // Static, so it takes the list from the hub in the scene without needing a trigger.
  const std::vector<std::string> names = ActionTrigger::GetEvents();
  ASSERT_EQ(names.size(), 11u);
  EXPECT_EQ(names.front(), "OnGameStarted");
  // The pointer is null when there is no hub, so it is checked before it is followed.
  ASSERT_NE(ActionTrigger::Descriptions(), nullptr);
  EXPECT_EQ(ActionTrigger::Descriptions()->at("OnGameLost"), "Triggered when player lost the game");
}

// `Trigger` takes no argument, so one subclass can listen to events that carry an int or a float.
// Only the number of calls is kept: one for the level, two for the money.
TEST_F(ActionTriggerTest, BaseTriggersDropTheArgumentAndReportUnknownNames) {
  auto* onLevel = Counting("OnLevelChanged");
  auto* onMoney = Counting("OnGameMoneyChanged");
  auto* unknown = Counting("OnNothing");
  Frames(1);
  hub->OnLevelChanged(4);
  hub->OnGameMoneyChanged(1.0f);
  hub->OnGameMoneyChanged(2.0f);
  EXPECT_EQ(onLevel->calls, 1);
  EXPECT_EQ(onMoney->calls, 2);
  EXPECT_EQ(unknown->calls, 0);
  // An unknown name leaves two errors, worded differently, and the trigger remains unconnected.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Action not found: OnNothing"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Action OnNothing not found"));
}

TEST_F(ActionTriggerTest, WithoutAHubNothingConnects) {
  // Destroyed at once rather than at the end of a frame, so the hub is gone before the triggers
  // look for it. The fixture's `hub` pointer must not be used after this line.
  platform::Object::DestroyImmediate(hub->sceneObject());
  auto* trigger = Make<ActionTrigger>("Trigger");
  AddEntry(*trigger, "OnGameWin", EventTypes::Void);
  auto* counting = Counting("OnGameWin");
  Frames(1);
  // Two errors in all, with one ActionTrigger and one CountingTrigger in the scene.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "GlobalEventsController not found"));
  EXPECT_EQ(counting->calls, 0);
  // Without a hub the list holds one explanatory line instead of being empty, so a caller must not
  // take each entry for an event name.
  EXPECT_EQ(ActionTrigger::GetEvents(),
            std::vector<std::string>{"No GlobalEventsController found"});
  EXPECT_EQ(ActionTriggers::BaseTrigger::Descriptions(), nullptr);
}

// Three subclasses listen to the same event, so a single win has to reach all of them.
TEST_F(ActionTriggerTest, SubclassesReactWithHapticsFeedbackAndParticles) {
  auto* haptic = Make<ActionTriggers::HapticTrigger>("Haptic");
  haptic->eventName = "OnGameWin";
  haptic->presetType = platform::HapticPreset::Success;
  Make<Managers::HapticManager>("Haptics");

  platform::SceneObject* effects = platform::SceneObject::Create("Effects");
  auto* player = effects->AddComponent<platform::FeedbackPlayer>();
  player->effects.push_back({});
  auto* feel = effects->AddComponent<Core::ActionTriggers::FeelTrigger>();
  feel->eventName = "OnGameWin";
  feel->feedbacks.emplace_back(player);

  platform::SceneObject* sparks = platform::SceneObject::Create("Sparks");
  auto* first = sparks->AddComponent<platform::ParticleSystem>();
  auto* second = sparks->AddComponent<platform::ParticleSystem>();
  // Neither system may start by itself, or the particle counts below would not come from the
  // trigger alone.
  first->playOnAwake = false;
  second->playOnAwake = false;
  // Added after both systems, because its list is filled from the components already on the
  // object; the count of 2 is checked before any frame has run.
  auto* particles = sparks->AddComponent<Helpers::ParticleTrigger>();
  particles->eventName = "OnGameWin";
  particles->mode = Helpers::ParticleTrigger::Mode::Emit;
  particles->emitCount = 3;
  ASSERT_EQ(particles->particles.size(), 2u);
  Frames(1);

  hub->OnGameWin();
  EXPECT_EQ(haptics->played(),
            std::vector<platform::HapticPreset>{platform::HapticPreset::Success});
  EXPECT_TRUE(player->isPlaying());
  // `emitCount` applies to each system in full: 3 and 3, not 3 shared between them.
  EXPECT_EQ(first->particleCount(), 3);
  EXPECT_EQ(second->particleCount(), 3);

  // The mode is read when the event arrives, so changing it takes effect without connecting again.
  particles->mode = Helpers::ParticleTrigger::Mode::Play;
  hub->OnGameWin();
  EXPECT_TRUE(first->isPlaying());
  EXPECT_TRUE(second->isPlaying());
}

}  // namespace
