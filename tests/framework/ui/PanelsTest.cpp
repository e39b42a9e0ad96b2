// The four panels over whole levels: loaded, started, won, next; loaded, started,
// lost, retry; tap-to-start, a running game at initialization, and destruction.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/core/LevelData.h"
#include "framework/core/LevelManager.h"
#include "framework/ui/EndUIController.h"
#include "framework/ui/InGameUIController.h"
#include "framework/ui/StartUIController.h"
#include "framework/ui/TutorialUIController.h"
#include "framework/ui/UIManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/framework/ui/UiFixture.h"

namespace ui_test {
namespace {

using platform::SceneObject;

// Plays whole levels on a canvas with four panels, using taps and calls on the managers, and
// compares the visible views after each step. A tap or a call changes the game state in core, and
// the panels switch their views before that call returns, so no extra frame is needed between
// steps. Two frames must pass first, to initialize the panels and to load a level. Shown turns the
// views into a string, so that "010(00)1" means in-game view and tutorial on, everything else off.
class PanelsTest : public UiTest {
 protected:
  PanelsTest() {
    withoutTutorial->hasTutorial = false;
    withTutorial->hasTutorial = true;
    levels = Make<Managers::LevelManager>("Levels");
    // The order matters: level 0 has no tutorial and level 1 has one, which the expected strings
    // rely on.
    levels->Levels = {withoutTutorial.get(), withTutorial.get()};

    canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<platform::Canvas>();
    canvas->AddComponent<UI::UIManager>();
    // Panel fills startView, which the control below needs as its parent.
    start = Panel<Core::UI::StartUIController>("Start", startView);
    // A control in the middle of the start view: taps on it must not start the game.
    auto* control = Make<platform::RectTransform>("Control", startView);
    // Centred on (540, 960), it reaches 100 units to each side, so a tap at (100, 100) is well
    // clear of it.
    control->sizeDelta({200, 200});
    control->sceneObject()->AddComponent<platform::Image>();
    inGame = Panel<UI::InGameUIController>("InGame", inGameView);
    end = Panel<UI::EndUIController>("End", endView);
    end->winPanel = Make<platform::RectTransform>("Win", endView)->sceneObject();
    end->failPanel = Make<platform::RectTransform>("Fail", endView)->sceneObject();
    tutorial = Panel<UI::TutorialUIController>("Tutorial", tutorialView);
  }

  // The panel component and its view are separate objects, and only the view is listed in
  // uiObjects. Panels are made directly under the canvas because the UIManager there initializes
  // its direct children.
  template <class T>
  T* Panel(const char* name, SceneObject*& view) {
    T* panel = Make<T>(name, canvas);
    auto* rect = Make<platform::RectTransform>("View", panel->sceneObject());
    rect->sizeDelta({1080, 1920});
    view = rect->sceneObject();
    panel->uiObjects = {rect};
    return panel;
  }

  /// Which views show: start, in game, end (win, fail), tutorial.
  std::string Shown() const {
    // Reads each object's own flag and not that of its parents, so the win and fail digits do not
    // depend on the end view.
    auto on = [](const SceneObject* object) { return object->activeSelf() ? "1" : "0"; };
    return std::string(on(startView)) + on(inGameView) + on(endView) + "(" +
           on(end->winPanel.Get()) + on(end->failPanel.Get()) + ")" + on(tutorialView);
  }

  void TapOutsideControls() { Tap({100, 100}); }

  // Declared before the engine's objects so that they outlive them.
  std::unique_ptr<Managers::LevelData> withoutTutorial = std::make_unique<Managers::LevelData>();
  std::unique_ptr<Managers::LevelData> withTutorial = std::make_unique<Managers::LevelData>();
  Managers::LevelManager* levels = nullptr;
  SceneObject* canvas = nullptr;
  Core::UI::StartUIController* start = nullptr;
  UI::InGameUIController* inGame = nullptr;
  UI::EndUIController* end = nullptr;
  UI::TutorialUIController* tutorial = nullptr;
  SceneObject *startView = nullptr, *inGameView = nullptr, *endView = nullptr,
              *tutorialView = nullptr;
};

TEST_F(PanelsTest, WonLevelThenNextThenLostLevelThenRetry) {
  Frames(2);  // initialization, then the level manager puts level 0 in
  EXPECT_EQ(Shown(), "100(00)0") << "loaded";

  // The point is the middle of the 1080 x 1920 view, so the tap lands on the control and the game
  // has to stay unstarted.
  Tap({540, 960});  // on the control
  EXPECT_FALSE(core->IsGameStarted());
  TapOutsideControls();
  ASSERT_TRUE(core->IsGameStarted());
  EXPECT_EQ(Shown(), "010(00)0") << "started, level without tutorial";

  core->WinGame();
  EXPECT_EQ(Shown(), "001(10)0") << "won";

  // Moves from level 0 to level 1 and so to the data with a tutorial; the end view closes and the
  // start view returns in the same call.
  end->NextLevel();
  EXPECT_EQ(core->Level(), 1);
  EXPECT_EQ(levels->ActiveLevelData(), withTutorial.get());
  EXPECT_EQ(Shown(), "100(00)0") << "next level loaded";

  TapOutsideControls();
  EXPECT_EQ(Shown(), "010(00)1") << "started, level with tutorial";
  TapOutsideControls();  // the start handler was removed with the start panel
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);

  core->LostGame();
  EXPECT_EQ(Shown(), "001(01)1") << "lost: the tutorial keeps its state";

  // Retry keeps the level number at 1. The tutorial view, left on by the loss, is still on after
  // the reload.
  end->RestartLevel();
  EXPECT_EQ(core->Level(), 1);
  EXPECT_EQ(Shown(), "100(00)1") << "retry loaded";

  TapOutsideControls();
  core->WinGame();
  EXPECT_EQ(Shown(), "001(10)0") << "won: the tutorial hides";
}

TEST_F(PanelsTest, InGamePanelShowsAtOnceWhenTheGameAlreadyRuns) {
  // Made outside the canvas, so the manager does not initialize it and the test can do so after
  // the game has started.
  auto* late = Make<UI::InGameUIController>("Late");
  auto* view = Make<platform::RectTransform>("View", late->sceneObject());
  late->uiObjects = {view};
  Frames(2);
  core->StartGame();
  // The start of the game has already passed, so Initialize has to look at the running state
  // itself to show the view.
  late->Initialize();
  EXPECT_TRUE(late->IsActive());
  EXPECT_TRUE(view->sceneObject()->activeSelf());
}

TEST_F(PanelsTest, DestroyedPanelsAreNoLongerCalled) {
  Frames(2);
  // Only the components are destroyed; their views stay in the scene and keep the state they had.
  platform::Object::DestroyImmediate(inGame);
  platform::Object::DestroyImmediate(start);
  TapOutsideControls();
  // The tap handler went with the start panel, so the game has to be started through core.
  EXPECT_FALSE(core->IsGameStarted());
  core->StartGame();
  EXPECT_FALSE(inGameView->activeSelf());
  core->WinGame();
  // The start view stays on because nothing is left to hide it, while the end panel still reacts
  // to the win.
  EXPECT_EQ(Shown(), "101(10)0");
}

}  // namespace
}  // namespace ui_test
