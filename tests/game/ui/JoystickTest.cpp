// The floating joysticks: readings within the knob radius, steering and stopping the
// avatar, fingers over the UI, a centre of zero width, and switching input off.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/samples/JoystickController.h"
#include "game/gameplay/Player.h"
#include "game/gameplay/RopePlayer.h"
#include "game/ui/UIJoystick.h"
#include "platform/core/Time.h"
#include "platform/input/Screen.h"
#include "platform/ui/Canvas.h"
#include "tests/game/support/GameFixture.h"

namespace game_test {
namespace {

using platform::Vec2;

// Builds a canvas with one joystick, an avatar and a rope player that knows the avatar, and
// records each update and end reading. Tests replace the input source with a timed script, run
// frames, then compare the readings with the avatar's input.
class JoystickTest : public GameTest {
 protected:
  JoystickTest() {
    // Fixes the screen size that the finger positions in the tests are chosen for; its middle is
    // (540, 960).
    platform::Screen::SetResolution(1080, 1920);
    canvas = platform::SceneObject::Create("Canvas");
    canvas->AddComponent<platform::Canvas>();
    canvas->AddComponent<platform::RectTransform>();
    avatar = Make<Game::Player>("Avatar");
    Make<Game::RopePlayer>("Rope")->playerAvatar = avatar;
    platform::SceneObject* holder = Child("Joystick", canvas);
    // The holder stays inactive until centre and knob are assigned, so the joystick does not come
    // alive without them.
    holder->SetActive(false);
    joystick = holder->AddComponent<UI::UIJoystick>();
    joystick->center = Graphic("Center", holder, Vec2(100, 100));
    joystick->knob = Graphic("Knob", holder, Vec2(40, 40));
    holder->SetActive(true);
    joystick->OnJoystickUpdate.Add(
        [this](UI::UIJoystick::JoystickData r) { updates.push_back(r); });
    joystick->OnJoystickEnd.Add([this](UI::UIJoystick::JoystickData r) { ends.push_back(r); });
    Frames(1);
  }
  // The width given here matters for a centre: it is the radius that limits the knob.
  platform::RectTransform* Graphic(const char* name, platform::SceneObject* parent, Vec2 size) {
    platform::SceneObject* object = Child(name, parent);
    auto* rect = object->AddComponent<platform::RectTransform>();
    rect->sizeDelta(size);
    return rect;
  }
  /// Finger 0 goes down at `from`, moves through `path` one point a frame, then lifts.
  void Drag(Vec2 from, std::vector<Vec2> path, bool lift = true) {
    // Script times count in unscaled seconds, so they start from the current unscaled time rather
    // than from zero.
    const double now = platform::Time::unscaledTime();
    const double frame = 1.0 / 60.0;
    platform::ScriptedInput script;
    script.FingerDown(now, 0, from);
    for (std::size_t i = 0; i < path.size(); ++i)
      script.FingerMove(now + frame * (i + 1), 0, path[i]);
    if (lift) script.FingerUp(now + frame * (path.size() + 1), 0);
    Script(std::move(script));
    // The press takes one frame, each point one and the lift one, and a further frame is run to
    // spare. A path of two points thus runs 5 frames with a lift and 4 without; in the latter case
    // the finger is still down when the call returns.
    Frames(static_cast<int>(path.size()) + (lift ? 3 : 2));
  }

  platform::SceneObject* canvas = nullptr;
  Game::Player* avatar = nullptr;
  UI::UIJoystick* joystick = nullptr;
  std::vector<UI::UIJoystick::JoystickData> updates;
  std::vector<UI::UIJoystick::JoystickData> ends;
};

TEST_F(JoystickTest, KnobStaysOnTheRadiusAndTheAvatarFollowsItsDirection) {
  EXPECT_FALSE(joystick->IsPressing());
  // The second point is 400 above the press but the radius is 100, so the reading is cut to 100
  // and the knob stops at (500, 600).
  Drag(Vec2(500, 500), {Vec2(500, 530), Vec2(500, 900)}, false);
  EXPECT_TRUE(joystick->IsPressing());
  const auto& last = joystick->Reading();
  EXPECT_EQ(last.CenterPosition, Vec2(500, 500));
  EXPECT_FLOAT_EQ(last.ScreenMagnitude, 100) << "the radius is the centre's width";
  EXPECT_FLOAT_EQ(last.NormalizedMagnitude, 1);
  EXPECT_EQ(last.Direction, Vec2(0, 1));
  EXPECT_EQ(Vec2(joystick->knob->transform()->position()), Vec2(500, 600));
  EXPECT_EQ(avatar->Input(), Vec2(0, 1));
  ASSERT_GE(updates.size(), 2u);
  // The first update belongs to the press itself. The second is the move by 30, and 30 / 100 gives
  // 0.3, while the direction keeps full length.
  EXPECT_FLOAT_EQ(updates[1].NormalizedMagnitude, 0.3f);
  EXPECT_EQ(updates[1].Direction, Vec2(0, 1)) << "any deflection gives a unit direction";
}

// The arrows and WASD steer as a knob at full range would; letting go stops the avatar.
TEST_F(JoystickTest, ArrowsAndWasdSteerTheAvatarAndReleasingStopsIt) {
  using platform::KeyCode;
  const float diagonal = 1.0f / std::sqrt(2.0f);
  struct Case {
    std::vector<KeyCode> keys;
    Vec2 direction;
  };
  // Two perpendicular keys are scaled to unit length, so (1, -1) becomes about (0.707, -0.707) and
  // a diagonal is no faster than a straight line.
  const std::vector<Case> cases = {
      {{KeyCode::UpArrow}, Vec2(0, 1)},
      {{KeyCode::A}, Vec2(-1, 0)},
      {{KeyCode::S, KeyCode::RightArrow}, Vec2(diagonal, -diagonal)},
      {{KeyCode::LeftArrow, KeyCode::D}, Vec2(0, 0)},  // opposite keys cancel
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.direction));
    const double now = platform::Time::unscaledTime();
    platform::ScriptedInput script;
    for (KeyCode key : test.keys) script.KeyDown(now, key);
    // The keys are held for 0.1 s, about 6 frames. The check after 2 frames sees them down, and
    // after 8 more they are up.
    for (KeyCode key : test.keys) script.KeyUp(now + 0.1, key);
    Script(std::move(script));
    Frames(2);
    EXPECT_NEAR(avatar->Input().x, test.direction.x, 1e-5f);
    EXPECT_NEAR(avatar->Input().y, test.direction.y, 1e-5f);
    EXPECT_FALSE(joystick->IsPressing()) << "the keys show no joystick";
    Frames(8);
    EXPECT_EQ(avatar->Input(), Vec2(0, 0));
  }
  // A finger on the joystick wins over the keys.
  platform::ScriptedInput script;
  const double now = platform::Time::unscaledTime();
  // The key is never released, so left stays requested while the finger moves up. Adding the two
  // would give a diagonal instead of (0, 1).
  script.KeyDown(now, KeyCode::LeftArrow).FingerDown(now, 0, Vec2(500, 500));
  script.FingerMove(now + 1.0 / 60.0, 0, Vec2(500, 600));
  Script(std::move(script));
  Frames(3);
  EXPECT_EQ(avatar->Input(), Vec2(0, 1));
}

TEST_F(JoystickTest, LiftingHidesAndStopsAndATapEndsWithTheResetReading) {
  Drag(Vec2(500, 500), {Vec2(600, 500)});
  EXPECT_FALSE(joystick->IsPressing());
  EXPECT_EQ(avatar->Input(), Vec2(0, 0));
  // The first drag has recorded its own end, which would spoil the count for the tap.
  ends.clear();
  Drag(Vec2(300, 300), {});
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].CenterPosition, Vec2(300, 300));
  // The previous drag moved 100 to the right; that offset must not leak into a tap that never
  // moved.
  EXPECT_EQ(ends[0].DeltaFromStart, Vec2(0, 0));
}

TEST_F(JoystickTest, AFingerDownOverTheUiIsIgnoredButItsUpdatesStillSteer) {
  platform::SceneObject* blocker = Child("Blocker", canvas);
  auto* rect = blocker->AddComponent<platform::RectTransform>();
  // Centred on the canvas, the blocker spans 440 to 640 across and 860 to 1060 up.
  rect->sizeDelta(Vec2(200, 200));
  rect->anchoredPosition(Vec2(0, 0));
  blocker->AddComponent<platform::Image>();
  Frames(1);
  // This tap at x = 300 lies outside the blocker and leaves the centre there. The next press, at
  // (540, 960), is over the UI and does not move it, so the finger at 800 reads as 500 to the
  // right of the old centre.
  Drag(Vec2(300, 960), {});
  Drag(Vec2(540, 960), {Vec2(800, 960)}, false);
  EXPECT_FALSE(joystick->IsPressing()) << "not shown over the UI";
  EXPECT_EQ(avatar->Input(), Vec2(1, 0)) << "steers relative to the last centre";
}

TEST_F(JoystickTest, ACentreOfZeroWidthReadsZeroAndStopsTheAvatar) {
  // Only the width is zeroed, since it alone gives the radius. A magnitude divided by that radius
  // would not be a usable number, so the reading has to fall back to zero.
  joystick->center->sizeDelta(Vec2(0, 100));
  Drag(Vec2(500, 500), {Vec2(700, 700)}, false);
  EXPECT_EQ(joystick->Reading().Direction, Vec2(0, 0));
  EXPECT_EQ(joystick->Reading().NormalizedMagnitude, 0);
  EXPECT_EQ(avatar->Input(), Vec2(0, 0));
}

TEST_F(JoystickTest, InputSwitchedOffNeverShowsOrSteers) {
  // Each switch is thrown twice to show that repeats do nothing. The last drag runs 3 frames with
  // the finger down, so 3 updates in total mean none arrived while off, and a double registration
  // would have given 6.
  joystick->SetInputEnabled(false);
  joystick->SetInputEnabled(false);
  Drag(Vec2(500, 500), {Vec2(500, 700)}, false);
  EXPECT_FALSE(joystick->IsPressing());
  EXPECT_EQ(avatar->Input(), Vec2(0, 0));
  joystick->SetInputEnabled(true);
  joystick->SetInputEnabled(true);
  Drag(Vec2(500, 500), {Vec2(500, 700)}, false);
  EXPECT_EQ(updates.size(), 3u) << "one a frame while the finger is down: registered once";
}

TEST_F(JoystickTest, ADestroyedJoystickIsNeverCalledAgain) {
  // The joystick pointer dangles from here on, so the checks use only the recorded updates and the
  // avatar, which outlive it.
  platform::Object::DestroyImmediate(joystick->sceneObject());
  Drag(Vec2(500, 500), {Vec2(500, 700)});
  EXPECT_TRUE(updates.empty());
  EXPECT_EQ(avatar->Input(), Vec2(0, 0));
}

TEST_F(JoystickTest, SampleRaisesItsListsWithoutAnAvatar) {
  platform::SceneObject* holder = Child("Sample", canvas);
  holder->SetActive(false);
  auto* sample = holder->AddComponent<Samples::JoystickUI::JoystickController>();
  sample->center = Graphic("Center", holder, Vec2(50, 50));
  sample->knob = Graphic("Knob", holder, Vec2(20, 20));
  holder->SetActive(true);
  int starts = 0;
  int finished = 0;
  sample->OnJoystickStart.Add([&](Samples::JoystickUI::JoystickData) { ++starts; });
  sample->OnJoystickEnd.Add([&](Samples::JoystickUI::JoystickData) { ++finished; });
  Frames(1);
  EXPECT_FALSE(sample->IsPressing());
  Drag(Vec2(500, 500), {Vec2(500, 400)}, false);
  EXPECT_TRUE(sample->IsPressing());
  EXPECT_EQ(sample->Reading().Direction, Vec2(0, -1));
  // The finger moved 100 but this centre is 50 wide, so the reading stops at 50.
  EXPECT_FLOAT_EQ(sample->Reading().ScreenMagnitude, 50);
  platform::ScriptedInput lift;
  // The earlier drag left finger 0 down, and a new script holding only its lift is enough to end
  // that press. The tap that follows adds a second start and a second end.
  lift.FingerUp(platform::Time::unscaledTime(), 0);
  Script(std::move(lift));
  Frames(2);
  EXPECT_FALSE(sample->IsPressing());
  Drag(Vec2(500, 500), {});
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(finished, 2);
}

}  // namespace
}  // namespace game_test
