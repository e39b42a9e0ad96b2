/*
 * Plays scripted timelines through the input layer and checks the finger notifications, finger
 * records, polled key state and log messages that result. A test hands a ScriptedInput to
 * InputSystem as its source, then steps an Engine by fixed frames, while the subscribers from
 * SetUp turn finger events into text lines in a shared journal. The source has to be set before
 * the frames that should play it, because the first frame already covers time 0. The parser tests
 * need no engine: they pass JSON text to ScriptedInput::Parse and compare the parsed events or the
 * exact error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchInput.h"

namespace {

using namespace platform;

/// Records every touch notification as "<kind> <finger> <x>,<y> d<dx>,<dy>".
class TouchTest : public ::testing::Test {
 protected:
  // gtest calls this after the fixture is constructed, so the engine member already exists when
  // the scene object is created. The outer lambda builds one handler per kind. Each handler holds
  // a pointer to the fixture, so it may run only while the fixture is alive.
  void SetUp() override {
    input = SceneObject::Create("input")->AddComponent<TouchInput>();
    auto note = [this](const char* kind) {
      return [this, kind](const Finger& f) {
        // Coordinates are cut to int to keep the lines short and exact; a fractional position
        // would lose its fraction here, so scripts use whole pixels.
        journal.push_back(std::string(kind) + " " + std::to_string(f.Index()) + " " +
                          std::to_string(static_cast<int>(f.ScreenPosition().x)) + "," +
                          std::to_string(static_cast<int>(f.ScreenPosition().y)) + " d" +
                          std::to_string(static_cast<int>(f.ScreenDelta().x)) + "," +
                          std::to_string(static_cast<int>(f.ScreenDelta().y)));
      };
    };
    Touch::OnFingerDown().Add(note("down"));
    Touch::OnFingerUpdate().Add(note("update"));
    Touch::OnFingerUp().Add(note("up"));
  }
  // Takes the script by value so that a chain of builder calls can be passed directly, then moves
  // it into the heap object that the input system receives.
  void Play(ScriptedInput script) {
    InputSystem::Get().SetSource(std::make_unique<ScriptedInput>(std::move(script)));
  }

  Engine engine;
  TouchInput* input = nullptr;
  std::vector<std::string> journal;
};

TEST_F(TouchTest, ScriptedDownMoveUpRaiseNotificationsInOrder) {
  Play(ScriptedInput()
           .FingerDown(0.0, 0, {100, 200})
           .FingerMove(0.1, 0, {130, 190})
           .FingerUp(0.2, 0));
  // The frames see times 0, 0.1, 0.2 and 0.3, so each of the first three plays one event and the
  // fourth shows that a lifted finger adds no more lines.
  engine.RunFrames(4, 0.1f);
  // Frame one gives down and update, frame two an update with the delta 130-100 = 30 and 190-200 =
  // -10, and frame three an update with zero delta followed by up. A finger is therefore still
  // updated in the frame that lifts it.
  EXPECT_EQ(journal, (std::vector<std::string>{"down 0 100,200 d0,0", "update 0 100,200 d0,0",
                                               "update 0 130,190 d30,-10", "update 0 130,190 d0,0",
                                               "up 0 130,190 d0,0"}));
  EXPECT_TRUE(Touch::Fingers().empty());
}

TEST_F(TouchTest, FingerKnowsStartAgeAndOtherFingers) {
  Play(ScriptedInput()
           .FingerDown(0.0, 0, {10, 10})
           .FingerDown(0.1, 1, {900, 10})
           .FingerMove(0.2, 0, {50, 60}));
  engine.RunFrames(3, 0.1f);
  // Stops the test on a wrong count, because the lines below index both entries.
  ASSERT_EQ(Touch::Fingers().size(), 2u);
  const Finger& first = *Touch::Fingers()[0];
  EXPECT_EQ(first.StartScreenPosition(), Vec2(10, 10));
  EXPECT_EQ(first.ScreenPosition(), Vec2(50, 60));
  // Finger 0 went down at time 0 and the third frame is at 0.2, so its age is 0.2 although it
  // moved in that same frame.
  EXPECT_NEAR(first.Age(), 0.2f, 1e-6f);
  EXPECT_EQ(Touch::Fingers()[1]->Index(), 1);
  EXPECT_EQ(Input::mousePosition(), Vec2(50, 60));  // the mouse is finger 0
}

TEST_F(TouchTest, DisabledTouchInputSilencesNotifications) {
  input->enabled(false);
  Play(ScriptedInput().FingerDown(0.0, 0, {1, 1}).FingerUp(0.1, 0).FingerDown(0.2, 2, {5, 5}));
  // These two frames use up finger 0's down and up while the component is disabled. The script
  // keeps advancing, so those events are gone rather than queued.
  engine.RunFrames(2, 0.1f);
  EXPECT_TRUE(journal.empty());
  input->enabled(true);
  engine.RunFrame(0.1f);
  // The third frame is at 0.2. Had the muted events been stored, finger 0 would come first here
  // instead of finger 2.
  EXPECT_EQ(journal.front(), "down 2 5,5 d0,0");
}

TEST_F(TouchTest, KeysHeldPressedAndReleasedThisFrame) {
  // One key event falls in each of the three frames. Down and up are true only in the frame of the
  // change, while GetKey stays true from press until release.
  Play(ScriptedInput().KeyDown(0.0, KeyCode::A).KeyDown(0.1, KeyCode::B).KeyUp(0.2, KeyCode::A));
  engine.RunFrame(0.1f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  engine.RunFrame(0.1f);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  engine.RunFrame(0.1f);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_TRUE(Input::GetKey(KeyCode::B));
}

TEST(ScriptedInputTest, ReadsTimelineFromJson) {
  std::string error;
  const auto script = ScriptedInput::Parse(
      R"({"events": [{"time": 0, "type": "fingerDown", "finger": 0, "position": [1, 2]},
                     {"time": 0.5, "type": "keyDown", "key": "Space"},
                     {"time": 1, "type": "fingerUp", "finger": 0}]})",
      "taps.json", error);
  // The result is dereferenced below, so a failed parse has to end the test here and print its
  // reason.
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->events().size(), 3u);
  EXPECT_EQ(script->events()[1].event.key, KeyCode::Space);
  EXPECT_EQ(script->events()[0].event.position, Vec2(1, 2));
}

// Errors read as file name, path of the offending JSON value, then the message. The text is
// compared whole, so a change of wording must be made here too.
TEST(ScriptedInputTest, BadFilesNameTheFileAndThePath) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"{",
       "taps.json: /: line 1, column 2: not valid JSON: syntax error while parsing object key - "
       "unexpected end of input; expected string literal"},
      {R"({"events": [{"time": 0, "type": "keyDown", "key": "Spacebar"}]})",
       "taps.json: /events/0/key: unknown key \"Spacebar\""},
      {R"({"events": [{"time": 1, "type": "fingerUp", "finger": 0},
                      {"time": 0.5, "type": "fingerUp", "finger": 0}]})",
       "taps.json: /events/1/time: events must be in time order"},
      {R"({"events": [{"time": 0, "type": "fingerDown", "finger": 0, "position": [1]}]})",
       "taps.json: /events/0/position: expected [x, y] in pixels"},
      {R"({"events": [{"time": 0, "type": "swipe"}]})",
       "taps.json: /events/0/type: unknown event type \"swipe\""},
      // Beyond the int range it would wrap to finger 3.
      {R"({"events": [{"time": 0, "type": "fingerUp", "finger": 4294967299}]})",
       "taps.json: /events/0/finger: expected a finger index from 0 to 9, found 4294967299"},
      {R"({"events": [{"time": 0, "type": "fingerUp", "finger": -1}]})",
       "taps.json: /events/0/finger: expected a finger index from 0 to 9, found -1"},
  };
  for (const Case& c : cases) {
    std::string error;
    // A fresh error string per case keeps a message from an earlier case from satisfying this one.
    EXPECT_FALSE(ScriptedInput::Parse(c.text, "taps.json", error));
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  // 100000 open brackets far exceed the limit of 128, so the parser has to give up on depth
  // instead of following the nesting down.
  const std::string deep = R"({"events": )" + std::string(100000, '[');
  EXPECT_FALSE(ScriptedInput::Parse(deep, "taps.json", error));
  EXPECT_EQ(error, "taps.json: /: nested deeper than 128 levels");
  // Reuses the string from the call above, so the exact match also shows that the old message is
  // replaced, not appended to. No JSON path appears, as nothing was parsed.
  EXPECT_FALSE(ScriptedInput::LoadFile("/nonexistent/taps.json", error));
  EXPECT_EQ(error, "/nonexistent/taps.json: cannot open the file");
}

TEST(InputSystemTest, BadFingerEventsAreReportedAndIgnored) {
  Engine engine;
  // Has to exist before the frame runs in order to catch what that frame logs.
  CaptureLog log;
  // The builder accepts index 12, which Parse would reject, so the bad event gets as far as a
  // running frame. Finger 3 is in range but was never put down, which rates a warning rather than
  // an error.
  InputSystem::Get().SetSource(std::make_unique<ScriptedInput>(
      ScriptedInput().FingerDown(0, 12, {0, 0}).FingerMove(0, 3, {1, 1})));
  engine.RunFrame(0.1f);
  EXPECT_TRUE(Touch::Fingers().empty());
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "finger index 12 is outside 0..9"));
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Warning, "finger 3 moved or was lifted"));
}

}  // namespace
