// Screen-area touch tools: finger counts, the two halves of the screen and the centre
// line between them, toggling, and the remote switch that removes them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/core/RemoteConfig.h"
#include "framework/helpers/TouchEvent.h"
#include "framework/helpers/TouchSwitcher.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/TouchInput.h"
#include "tests/framework/core/FrameworkFixture.h"

namespace {

using Area = Touch::ScreenAreas;
using platform::ScriptedInput;

class TouchToolsTest : public framework_test::FrameworkTest {
 protected:
  TouchToolsTest() {
    platform::Screen::SetResolution(1000, 2000);
    Make<platform::TouchInput>("Input");
  }
  void Play(ScriptedInput script) {
    platform::InputSystem::Get().SetSource(std::make_unique<ScriptedInput>(std::move(script)));
  }
  /// A TouchEvent with one entry per (count, area), each counting into `fired`.
  TouchEvent* Events(const std::vector<std::pair<int, Area>>& entries) {
    auto* touch = Make<TouchEvent>("Touch");
    fired.assign(entries.size(), 0);
    touch->events.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      TouchEvent::Event& entry = touch->events[i];
      entry.requiredTouchCount = entries[i].first;
      entry.screenArea = entries[i].second;
      entry.touchEvent.AddListener([this, i] { ++fired[i]; });
    }
    return touch;
  }

  std::vector<int> fired;
};

TEST_F(TouchToolsTest, AreasJudgeEveryFingerAndTheCentreLineCountsAsBoth) {
  struct Case {
    const char* name;
    float x;
    std::vector<int> expected;  // All, Right, Left
  };
  const std::vector<Case> cases = {
      {"left half", 200, {1, 0, 1}},
      {"right half", 800, {1, 1, 0}},
      {"centre line", 500, {1, 1, 1}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    platform::Screen::SetResolution(1000, 2000);
    Make<platform::TouchInput>("Input");
    Events({{1, Area::All}, {1, Area::Right}, {1, Area::Left}});
    Frames(1);  // the tools start listening
    Play(ScriptedInput().FingerDown(0.0, 0, {test.x, 300}));
    Frames(2);
    EXPECT_EQ(fired, test.expected);
  }
}

TEST_F(TouchToolsTest, TheFingerCountMustMatchWhenAFingerGoesDown) {
  Events({{0, Area::All}, {1, Area::All}, {2, Area::All}, {2, Area::Left}});
  Frames(1);
  // Frames of 0.1 s: the first finger at frame 2, the second while it is held.
  Play(ScriptedInput()
           .FingerDown(0.1, 0, {100, 100})
           .FingerDown(0.2, 1, {900, 100})
           .FingerUp(0.3, 1)
           .FingerUp(0.3, 0));
  Frames(5, 0.1f);
  // Count 0 never fires (a finger is always down); the two-finger left entry fails
  // because the second finger lies on the right.
  EXPECT_EQ(fired, (std::vector<int>{0, 1, 1, 0}));
}

TEST_F(TouchToolsTest, TheSwitcherTogglesOncePerMatchingTouch) {
  auto* switcher = Make<Helpers::TouchSwitcher>("Switcher");
  platform::SceneObject* lamp = platform::SceneObject::Create("Lamp");
  switcher->switchers.push_back({1, lamp, Area::All});
  Frames(1);
  Play(ScriptedInput()
           .FingerDown(0.1, 0, {100, 100})
           .FingerUp(0.2, 0)
           .FingerDown(0.3, 0, {100, 100})
           .FingerUp(0.4, 0));
  Frames(2, 0.1f);
  EXPECT_FALSE(lamp->activeSelf());
  Frames(4, 0.1f);
  EXPECT_TRUE(lamp->activeSelf());
}

TEST_F(TouchToolsTest, TheRemoteSwitchRemovesTheToolsButNotTheirObjects) {
  UseRemoteDocument({{"touchToolsEnabled", false}});
  Make<RemoteConfig>("Remote");
  Frames(1);
  AwaitFetch();
  TouchEvent* touch = Events({{1, Area::All}});
  platform::Ref<TouchEvent> tool = touch;
  platform::Ref<platform::SceneObject> holder = touch->sceneObject();
  Frames(2);
  EXPECT_FALSE(tool);
  EXPECT_TRUE(holder);
  Play(ScriptedInput().FingerDown(0.0, 0, {100, 100}));
  Frames(2);
  EXPECT_EQ(fired, std::vector<int>{0});
}

}  // namespace
