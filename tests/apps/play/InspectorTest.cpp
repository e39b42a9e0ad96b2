// The live inspector over the main scene in a real window, driven through its own input
// path: SDL events pushed into the window's queue (the pointer warped where ImGui reads
// it), as a designer's mouse and keyboard would give them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/play/inspector/Inspector.h"
#include "framework/core/CoreManager.h"
#include "game/gameplay/Peg.h"
#include "game/gameplay/PegData.h"
#include "game/gameplay/Player.h"
#include "game/gameplay/UpgradeManager.h"
#include "platform/app/AppSession.h"
#include "platform/backend/desktop/DesktopBackend.h"
#include "platform/core/Find.h"
#include "platform/render/Camera.h"
#include "platform/vcam/CameraBrain.h"
#include "platform/vcam/VirtualCamera.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::Vec2;
using platform::testutil::TempFolder;

// Works on a copy of the content folder, so a save from the inspector does not reach the original
// files.
class InspectorTest : public ::testing::Test {
 protected:
  // Skipping here keeps the test body from running, so no window is opened without a display. The
  // copy is taken from the working directory, which must therefore be the folder that holds
  // content.
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    fs::copy(fs::current_path() / "content", content(), fs::copy_options::recursive);
  }

  fs::path content() const { return folder / "content"; }

  /// Opens the main scene with the inspector attached and lets the level load.
  void Open() {
    platform::DesktopSettings window;
    window.width = 1280;
    window.height = 960;
    std::string error;
    auto backend = platform::DesktopBackend::Open(window, error);
    ASSERT_TRUE(backend) << error;
    // Plain pointers are taken before ownership moves on: the tool goes to the backend and the
    // backend to the session. Both pointers last only as long as the session.
    desktop = backend.get();
    // Each frame counts as 1/60 s however long it really takes, so tests can turn frame counts
    // into game time.
    desktop->UseFixedDelta(1.0f / 60.0f);
    auto tool = std::make_unique<inspector::Inspector>();
    inspector = tool.get();
    desktop->AttachDevTool(std::move(tool));
    SDL_RaiseWindow(desktop->window());
    platform::AppOptions options;
    options.contentDir = content().string();
    options.dataDir = (folder / "data").string();
    options.scene = "scenes/Main.json";
    options.waitForRemoteConfigInFrame = true;
    session = std::make_unique<platform::AppSession>(options, std::move(backend));
    ASSERT_TRUE(session->started());
    Frames(30);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) session->RunFrame();
  }

  // Taken by value because the time stamp is added here. SDL copies the event into its queue,
  // where it waits until a later frame handles it.
  void Push(SDL_Event event) {
    event.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
  }
  void MoveTo(Vec2 window) {
    SDL_WarpMouseInWindow(desktop->window(), static_cast<int>(window.x),
                          static_cast<int>(window.y));
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(desktop->window());
    event.motion.x = static_cast<int>(window.x);
    event.motion.y = static_cast<int>(window.y);
    Push(event);
  }
  // Press and release are separate calls, so a test can hold the button while it moves the
  // pointer.
  void Button(Vec2 window, Uint8 button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SDL_GetWindowID(desktop->window());
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<int>(window.x);
    event.button.y = static_cast<int>(window.y);
    Push(event);
  }
  // A frame follows each step, so the interface sees the pointer over the widget before the press,
  // and the press before the release.
  void Click(Vec2 window, Uint8 button = SDL_BUTTON_LEFT) {
    MoveTo(window);
    Frames(1);
    Button(window, button, true);
    Frames(1);
    Button(window, button, false);
    Frames(1);
  }
  // The widget must have been drawn in an earlier frame. The centre is the mean of two opposite
  // corners: (100, 40) and (200, 60) give (150, 50). If it was not drawn, the test is marked as
  // failed and the point is (0, 0), since ASSERT cannot be used in a function that returns a
  // value.
  Vec2 Centre(const std::string& label) {
    const auto rect = inspector->WidgetRect(label);
    EXPECT_TRUE(rect) << label << " was not drawn";
    return rect ? (rect->first + rect->second) * 0.5f : Vec2(0.0f);
  }
  /// Types `text` into the number widget `label` (a click with Ctrl held turns a drag
  /// into a text field, its text selected) and confirms it with Enter.
  void TypeInto(const std::string& label, const std::string& text) {
    const Vec2 at = Centre(label);
    MoveTo(at);
    Frames(1);
    KeyEvent(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
    Button(at, SDL_BUTTON_LEFT, true);
    Frames(1);
    Button(at, SDL_BUTTON_LEFT, false);
    Frames(1);
    // Ctrl is released before the text is sent, because ImGui's text fields ignore characters
    // while it is held.
    KeyEvent(SDL_SCANCODE_LCTRL, false, KMOD_NONE);
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    typed.text.windowID = SDL_GetWindowID(desktop->window());
    // SDL's event has a fixed buffer of 32 bytes, so longer text is cut to fit with its closing
    // zero.
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", text.c_str());
    Push(typed);
    Frames(1);
    KeyEvent(SDL_SCANCODE_RETURN, true, KMOD_NONE);
    KeyEvent(SDL_SCANCODE_RETURN, false, KMOD_NONE);
  }
  // Sets the modifiers both in SDL's global state and in the event, so either source gives the
  // same answer. The global state lasts until the next call, which is why a release passes
  // KMOD_NONE. The frame is run here, so callers need not add one.
  void KeyEvent(SDL_Scancode code, bool down, SDL_Keymod modifiers) {
    SDL_SetModState(modifiers);
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(desktop->window());
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    event.key.keysym.mod = modifiers;
    Push(event);
    Frames(1);
  }
  /// Where the world point is in the window.
  Vec2 WindowPointOf(const platform::Vec3& world) const {
    const platform::Vec3 screen = platform::Camera::main()->WorldToScreenPoint(world);
    // 960 repeats the window height set in Open; change both together.
    return platform::DevToolView{desktop->view(), 960, desktop->screenScale()}.ToWindow(
        Vec2(screen.x, screen.y));
  }

  TempFolder folder;
  std::unique_ptr<platform::AppSession> session;
  // Null until Open, and no longer usable once the session that owns the backend is reset.
  platform::DesktopBackend* desktop = nullptr;
  inspector::Inspector* inspector = nullptr;
};

TEST_F(InspectorTest, APickedAvatarTakesANewSpeedTypedIntoTheInspector) {
  Open();
  auto* player = platform::FindObjectOfType<Game::Player>();
  ASSERT_TRUE(player);
  // Aims half a unit above the avatar's origin, at the body and not at its feet; the right button
  // picks.
  Click(WindowPointOf(player->transform()->position() + platform::Vec3(0, 0.5f, 0)),
        SDL_BUTTON_RIGHT);
  // The speed widget belongs to the selected object, so a missed pick must stop the test here.
  ASSERT_EQ(inspector->selected(), player->sceneObject());
  TypeInto("Player.Speed", "7.5");
  EXPECT_FLOAT_EQ(player->Speed(), 7.5f);

  // A drag to the right holds the joystick over; the avatar walks at the new speed.
  const Vec2 start(640, 700);
  MoveTo(start);
  Frames(1);
  Button(start, SDL_BUTTON_LEFT, true);
  Frames(2);
  MoveTo(start + Vec2(120, 0));
  // Gives the avatar time to reach a steady walk before its position is first taken.
  Frames(10);
  const platform::Vec3 from = player->transform()->position();
  Frames(30);
  const platform::Vec3 to = player->transform()->position();
  Button(start + Vec2(120, 0), SDL_BUTTON_LEFT, false);
  Frames(1);
  // Height is left out, as only x and z count for walking. The 30 frames are 0.5 s, so a speed of
  // 7.5 covers 3.75 units; the tolerance of 0.75 accepts 3.375 to 4.125.
  const float travelled = glm::length(platform::Vec2(to.x - from.x, to.z - from.z));
  EXPECT_NEAR(travelled / 0.5f, 7.5f, 0.75f);
}

TEST_F(InspectorTest, RaisingTheWinEventFromTheHubHandsOverToTheWinCamera) {
  Open();
  // The button is found by the event's name, so the event is raised through the interface and not
  // by a call from the test.
  Click(Centre("OnGameWin"));
  Frames(20);
  auto* brain = platform::FindObjectOfType<platform::CameraBrain>();
  ASSERT_TRUE(brain && brain->ActiveVirtualCamera());
  EXPECT_EQ(brain->ActiveVirtualCamera()->sceneObject()->name(), "Win Camera");
}

TEST_F(InspectorTest, ASavedMoneyValueChangesOnlyThatValueAndPaysAfterARestart) {
  const fs::path asset = content() / "assets/pegs/Basic.json";
  const std::string original = platform::testutil::ReadBytes(asset);
  Open();
  Game::PegData* basic = nullptr;
  // Resting pegs included: a fresh field rests at once.
  for (Game::Peg* peg : Game::Peg::OnField()) {
    if (peg->data && peg->data->path() == "assets/pegs/Basic.json") basic = peg->data.Get();
  }
  ASSERT_TRUE(basic);
  inspector->Select(basic);
  // The newly selected asset's widgets need one frame to be drawn before TypeInto can find them.
  Frames(1);
  // If the value were 7 already, the save would change nothing and the test would prove nothing.
  ASSERT_NE(basic->moneyValue, 7.0f);
  TypeInto("PegData.moneyValue", "7");
  ASSERT_FLOAT_EQ(basic->moneyValue, 7.0f);
  Click(Centre("Save to content"));
  EXPECT_NE(inspector->saveMessage().find("saved"), std::string::npos) << inspector->saveMessage();
  // Ends the first run before the file is compared; the window and inspector pointers must not be
  // used from here on.
  session.reset();

  // The authored value's text, whatever it was, becomes 7; nothing else changes.
  std::string expected = original;
  // 14 is the length of the key with its quotes, colon and space. The old value runs from there to
  // the next comma, line end or brace, whatever its number of digits.
  const std::size_t value = expected.find("\"moneyValue\": ") + 14;
  expected.replace(value, expected.find_first_of(",\n}", value) - value, "7");
  EXPECT_EQ(platform::testutil::ReadBytes(asset), expected);

  // The next run loads the saved kind and pays it for a cut.
  platform::AppOptions options;
  options.contentDir = content().string();
  // A fresh data folder, so that nothing stored by the first run affects the money counted below.
  options.dataDir = (folder / "data2").string();
  options.scene = "scenes/Main.json";
  options.waitForRemoteConfigInFrame = true;
  // No desktop backend is passed, so this run is driven by calls and not by window events.
  session = std::make_unique<platform::AppSession>(options, nullptr);
  ASSERT_TRUE(session->started());
  Frames(30);
  Game::Peg* cut = nullptr;
  // Resting pegs included: a fresh field rests at once.
  for (Game::Peg* peg : Game::Peg::OnField()) {
    if (!cut && peg->data && peg->data->path() == "assets/pegs/Basic.json") cut = peg;
  }
  ASSERT_TRUE(cut);
  EXPECT_FLOAT_EQ(cut->data->moneyValue, 7.0f);
  auto* core = Managers::CoreManager::Instance();
  const float before = core->GameMoney();
  cut->CutHead();
  // The payment is awaited over a number of frames, not expected at the moment of the cut.
  Frames(180);
  // Only the gain since the cut counts, and it is scaled by the current income factor: with a
  // factor of 1 it would be 7.
  EXPECT_FLOAT_EQ(core->GameMoney() - before, 7.0f * Game::UpgradeManager::Instance()->Income());
  EXPECT_EQ(session->ExitCode(), 0);
}

}  // namespace
