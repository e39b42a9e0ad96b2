/*
 * Checks user interface layout, hit testing, button clicks, text colour runs and slider events on
 * a 1080 x 1920 screen. CanvasTest builds elements under one canvas and compares their screen
 * rectangles, measured from the lower left corner, with hand-worked numbers. ButtonTest adds a
 * touch component and a centred button, then plays scripted fingers through the engine's frames,
 * so clicks arrive the way real input would bring them. The layout and hit tests mostly read
 * results straight after a change, without running a frame.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace platform;

/// A 1080 x 1920 screen with a canvas; elements are added under it.
class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetResolution(1080, 1920);
    canvas = SceneObject::Create("canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
  }
  // Makes an element with all its layout values set. A null parent means the canvas; for nesting,
  // pass the transform of an element made earlier.
  RectTransform* Element(const char* name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax,
                         Vec2 pivot, Vec2 position, Vec2 sizeDelta) {
    SceneObject* object = SceneObject::Create(name);
    object->transform()->SetParent(parent ? parent : canvas->transform(), false);
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchorMin(anchorMin);
    rect->anchorMax(anchorMax);
    rect->pivot(pivot);
    rect->sizeDelta(sizeDelta);
    rect->anchoredPosition(position);
    return rect;
  }
  // Compares with a small tolerance, as the rectangles come out of float arithmetic; x and y are
  // the lower left corner.
  static void ExpectRect(const Rect& rect, float x, float y, float w, float h) {
    EXPECT_NEAR(rect.x, x, 1e-3f);
    EXPECT_NEAR(rect.y, y, 1e-3f);
    EXPECT_NEAR(rect.width, w, 1e-3f);
    EXPECT_NEAR(rect.height, h, 1e-3f);
  }

  Engine engine;
  SceneObject* canvas = nullptr;
};

TEST_F(CanvasTest, StretchedLayoutFollowsTheParentRectangle) {
  // With stretched anchors sizeDelta is added to the anchored span: 1080 - 40 = 1040 wide and 1920
  // - 100 = 1820 high. The centred pivot splits the margin evenly, 20 at each side and 50 above
  // and below.
  RectTransform* panel =
      Element("panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100});
  ExpectRect(panel->screenRect(), 20, 50, 1040, 1820);
  // A bar stretched along the top of the panel, 200 high.
  RectTransform* bar =
      Element("bar", panel->transform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 200});
  // The panel's top is at 50 + 1820 = 1870. The bar's pivot is its top edge, 10 below that at
  // 1860, so its bottom is at 1860 - 200 = 1660.
  ExpectRect(bar->screenRect(), 20, 1660, 1040, 200);
}

// When the screen changes size, elements keep their place relative to their anchors (at
// the next frame's input phase), nested ones against their parent's new rectangle.
TEST_F(CanvasTest, AResizedScreenKeepsTheLayoutAnchored) {
  RectTransform* top = Element("top", nullptr, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0.5f, 1),
                               Vec2(0, -100), Vec2(600, 120));
  RectTransform* panel =
      Element("panel", nullptr, Vec2(0, 0), Vec2(1, 0.5f), Vec2(0.5f), Vec2(0, 0), Vec2(-40, -40));
  RectTransform* corner = Element("corner", panel->transform(), Vec2(1, 0), Vec2(1, 0), Vec2(1, 0),
                                  Vec2(-10, 10), Vec2(100, 50));
  // A frame at the old size first, so that the next one meets a real change of resolution.
  engine.RunFrame(0.1f);
  Screen::SetResolution(1080, 2400);
  engine.RunFrame(0.1f);
  ExpectRect(top->screenRect(), 240, 2400 - 100 - 120, 600, 120);
  // The anchors span the lower half of the screen, now 1200 high: 1200 - 40 = 1160. At the old
  // size it was 960 - 40 = 920.
  ExpectRect(panel->screenRect(), 20, 20, 1040, 1160);
  // Placed from the panel's new right edge at 1060: 10 in and 100 wide gives x 950.
  ExpectRect(corner->screenRect(), 20 + 1040 - 10 - 100, 20 + 10, 100, 50);
  EXPECT_NEAR(top->anchoredPosition().y, -100, 1e-3f);
}

TEST_F(CanvasTest, AnchoredLayoutWithPivotAndScale) {
  RectTransform* button = Element("button", nullptr, {1, 0}, {1, 0}, {1, 0}, {-30, 40}, {200, 100});
  // The anchor is the screen's lower right corner (1080, 0), so the right edge is at 1080 - 30 =
  // 1050 and the left at 1050 - 200 = 850.
  ExpectRect(button->screenRect(), 850, 40, 200, 100);
  EXPECT_EQ(button->anchoredPosition(), Vec2(-30, 40));
  button->localScale(Vec3(0.5f));  // scales about the pivot, the lower-right corner
  ExpectRect(button->screenRect(), 950, 40, 100, 50);
  // Moving the Transform moves the element; the anchored position follows.
  button->transform()->position(Vec3(540, 960, 0));
  // Measured from the anchor at (1080, 0): 540 - 1080 = -540.
  EXPECT_EQ(button->anchoredPosition(), Vec2(-540, 960));
  // Changing the anchors keeps the anchored position.
  button->anchorMin({0, 0});
  button->anchorMax({0, 0});
  // The same offset now counts from the lower left corner, so it is the element that has moved.
  EXPECT_EQ(button->anchoredPosition(), Vec2(-540, 960));
}

/// A button with an image under a finger, driven by scripted input.
class ButtonTest : public CanvasTest {
 protected:
  void SetUp() override {
    // Has to come first, as Element parents the button to the canvas made there.
    CanvasTest::SetUp();
    SceneObject::Create("touch")->AddComponent<TouchInput>();
    RectTransform* rect =
        Element("button", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    // The image is the graphic that the hit test finds; the button covers x 440 to 640 and y 910
    // to 1010.
    rect->sceneObject()->AddComponent<Image>();
    button = rect->sceneObject()->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
  }
  // Replaces the input source with the script, whose times are in seconds. Call it before running
  // the frames that should play it.
  void Play(ScriptedInput script) {
    InputSystem::Get().SetSource(std::make_unique<ScriptedInput>(std::move(script)));
  }
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonTest, FingerOverButtonIsOverUiAndReleaseClicks) {
  std::vector<bool> overUi;
  Touch::OnFingerDown().Add([&](const Finger& finger) { overUi.push_back(finger.IsOverGui()); });
  // Finger 0 presses and releases in the middle of the button, finger 1 in a corner of the screen
  // outside it, so just the first is over the interface and clicks.
  Play(ScriptedInput()
           .FingerDown(0.0, 0, {540, 960})
           .FingerUp(0.1, 0)
           .FingerDown(0.2, 1, {10, 10})
           .FingerUp(0.3, 1));
  engine.RunFrames(4, 0.1f);
  EXPECT_EQ(overUi, (std::vector<bool>{true, false}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NoClickWhenReleasedElsewhereOrNotInteractable) {
  // The first finger goes down on the button but slides off before its release. The second press
  // and release both hit the button, where only the interactable flag can prevent the click.
  Play(ScriptedInput()
           .FingerDown(0.0, 0, {540, 960})
           .FingerMove(0.1, 0, {100, 100})
           .FingerUp(0.2, 0)
           .FingerDown(0.3, 0, {540, 960})
           .FingerUp(0.4, 0));
  engine.RunFrames(3, 0.1f);
  EXPECT_EQ(clicks, 0);
  // Set before the second release, due at 0.4 s, which the two frames below still play.
  button->interactable = false;
  engine.RunFrames(2, 0.1f);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, HitTestSkipsNonTargetsAndInactiveElements) {
  EXPECT_TRUE(UiSystem::Get().IsPointerOverUi({540, 960}));
  button->GetComponent<Image>()->raycastTarget = false;
  EXPECT_FALSE(UiSystem::Get().IsPointerOverUi({540, 960}));
  button->GetComponent<Image>()->raycastTarget = true;
  button->sceneObject()->SetActive(false);
  // Asks through Touch instead of UiSystem; both must agree that an inactive element is not hit.
  EXPECT_FALSE(Touch::PointOverGui({540, 960}));
}

// The hit test keeps its list of graphics between calls: every change of the tree after
// the first call must still show, and a destroyed graphic must be gone from it.
TEST_F(CanvasTest, TheHitTestFollowsChangesToTheTree) {
  // Gives every image the same rectangle, so the drawing order alone decides which one the ray
  // meets.
  auto image = [&](const char* name, Transform* parent = nullptr) {
    RectTransform* rect =
        Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    return rect->sceneObject()->AddComponent<Image>();
  };
  const Vec2 middle(540, 960);
  UiSystem& ui = UiSystem::Get();
  Image* lower = image("lower");
  Image* upper = image("upper");
  EXPECT_EQ(ui.Raycast(middle), upper);
  // Later siblings lie on top; as first sibling this image drops below the other.
  upper->transform()->SetAsFirstSibling();
  EXPECT_EQ(ui.Raycast(middle), lower);
  Image* added = image("added");
  EXPECT_EQ(ui.Raycast(middle), added);
  // Without a parent it is no longer under a canvas and cannot be hit.
  added->transform()->SetParent(nullptr);
  EXPECT_EQ(ui.Raycast(middle), lower);
  Object::DestroyImmediate(lower);
  EXPECT_EQ(ui.Raycast(middle), upper);

  SceneObject* overlay = SceneObject::Create("overlay");
  overlay->AddComponent<RectTransform>();
  Image* above = image("above", overlay->transform());
  EXPECT_EQ(ui.Raycast(middle), upper);  // not under a canvas yet
  // Its own canvas makes the overlay's child a candidate, and the higher sorting order puts it
  // above the images of the first canvas.
  overlay->AddComponent<Canvas>()->sortingOrder = 1;
  EXPECT_EQ(ui.Raycast(middle), above);
  overlay->SetActive(false);
  EXPECT_EQ(ui.Raycast(middle), upper);
}

TEST(TextTest, ColourTagsSplitTheTextIntoRuns) {
  Engine engine;
  Text* text = SceneObject::Create("label")->AddComponent<Text>();
  text->color = Color::white;
  // Only colour tags are interpreted: the bold tags stay in the text as they are, and the green
  // tag, never closed, holds to the end.
  text->text = "12.0 ms.<color=red>  (40 fps)</color> <b>ok</b><color=#00FF00>!";
  EXPECT_EQ(text->Runs(), (std::vector<TextRun>{{"12.0 ms.", Color::white},
                                                {"  (40 fps)", Color::red},
                                                {" <b>ok</b>", Color::white},
                                                {"!", Color::green}}));
  // An unknown colour name leaves the tag and its closing partner as plain text.
  text->text = "<color=nope>x</color>";
  EXPECT_EQ(text->Runs(), (std::vector<TextRun>{{"<color=nope>x</color>", Color::white}}));
  text->richText = false;
  text->text = "<color=red>raw</color>";
  EXPECT_EQ(text->Runs().size(), 1u);
}

TEST(SliderTest, ValueIsClampedAndChangesAreAnnounced) {
  Engine engine;
  Slider* slider = SceneObject::Create("slider")->AddComponent<Slider>();
  std::vector<float> changes;
  slider->onValueChanged.AddListener([&](float value) { changes.push_back(value); });
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  // Rounds to 3 and announces it. Later 42 is clamped to 10 and announced, while the silent set to
  // 5 changes the value without an event, giving 5 / 10 = 0.5.
  slider->value(3.4f);
  slider->value(3.2f);  // rounds to the same value: no event
  slider->value(42);
  slider->SetValueWithoutNotify(5);
  EXPECT_EQ(changes, (std::vector<float>{3, 10}));
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
}

}  // namespace
