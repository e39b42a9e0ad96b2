// The panel tree: initialization, the activation rules through sub-elements, the
// errors for double initialization and early activation, the shipped state.
#include <gtest/gtest.h>

#include <string>

#include "framework/ui/UIElement.h"
#include "framework/ui/UIManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/framework/ui/UiFixture.h"

namespace ui_test {
namespace {

using platform::LogLevel;
using UI::UIElement;

/// A parent element with a view; child A (follows its parent) has a view and a
/// grandchild G with a view; child B (does not follow) has a view.
class TreeTest : public UiTest {
 protected:
  // Parenting the objects does not link the elements: activation travels through subUIElements, so
  // the lists are filled as well.
  TreeTest() {
    parent = Element("Parent", nullptr, parentView);
    a = Element("A", parent->sceneObject(), aView);
    g = Element("G", a->sceneObject(), gView);
    b = Element("B", parent->sceneObject(), bView);
    b->activateWithParent = false;
    parent->subUIElements = {a, b};
    a->subUIElements = {g};
  }
  // Each view is a child of its element's object, so hiding it leaves the element's own object
  // active.
  UIElement* Element(const char* name, platform::SceneObject* parentObject,
                     platform::SceneObject*& view) {
    auto* element = Make<UIElement>(name, parentObject);
    view = Make<platform::RectTransform>("View", element->sceneObject())->sceneObject();
    element->uiObjects = {view->GetComponent<platform::RectTransform>()};
    return element;
  }
  // One digit per view in the order parent, A, G, B.
  std::string Shown() const {
    std::string shown;
    for (auto* view : {parentView, aView, gView, bView}) shown += view->activeSelf() ? '1' : '0';
    return shown;
  }

  UIElement *parent, *a, *g, *b;
  platform::SceneObject *parentView, *aView, *gView, *bView;
};

TEST_F(TreeTest, InitializeHidesTheViewsWithoutActivating) {
  // Switched off on purpose: Initialize has to turn the element's own object on and, in the
  // opposite direction, hide the views, which were created active.
  parent->sceneObject()->SetActive(false);
  parent->Initialize();
  EXPECT_TRUE(parent->sceneObject()->activeSelf());
  EXPECT_EQ(Shown(), "0000");
  EXPECT_FALSE(parent->IsActive());
  EXPECT_FALSE(a->IsActive());
}

TEST_F(TreeTest, ActivationFollowsActivateWithParentAndDeactivationReachesAll) {
  parent->Initialize();
  parent->Activate();
  // G is reached through A, while B stays off because its activateWithParent is false.
  EXPECT_EQ(Shown(), "1110");
  EXPECT_TRUE(g->IsActive());
  EXPECT_FALSE(b->IsActive());

  b->Activate();
  EXPECT_EQ(Shown(), "1111");
  // Deactivation ignores activateWithParent; otherwise B, switched on by hand just before, would
  // leave "0001".
  parent->Deactivate();
  EXPECT_EQ(Shown(), "0000");
  EXPECT_FALSE(b->IsActive());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(TreeTest, SecondInitializationIsRefused) {
  parent->Initialize();
  parent->Activate();
  // The parent is active at this point, so a second pass would show up as hidden views as well as
  // in the log.
  parent->Initialize();
  EXPECT_TRUE(log.Contains(
      LogLevel::Error,
      "Parent is already initialized. It is being tried to be initialized more than once which "
      "may cause unpredictable issue."));
  EXPECT_EQ(Shown(), "1110");  // the views were not hidden again
}

TEST_F(TreeTest, ActivatingBeforeInitializationIsRefused) {
  parentView->SetActive(true);
  // Even switching off is refused before initialization, so A's view keeps the active state it was
  // created with.
  a->SetActive(false);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "UI Element A couldn't be activated or deactivated because it is not "
                           "initialized yet."));
  EXPECT_TRUE(aView->activeSelf());
}

TEST_F(TreeTest, PrepareForBuildShowsObjectsAndHidesViewsDownTheTree) {
  // The starting state is the reverse of the wanted one, A's object off and views on, so the call
  // has to change both.
  a->sceneObject()->SetActive(false);
  for (auto* view : {parentView, gView, bView}) view->SetActive(true);
  parent->PrepareForBuild();
  EXPECT_TRUE(a->sceneObject()->activeSelf());
  EXPECT_EQ(Shown(), "0000");
  EXPECT_FALSE(parent->IsActive());
  // PrepareForBuild only sets the active flags and does not count as initialization, so Activate
  // is still refused.
  parent->Activate();  // still uninitialized
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "not initialized yet"));
}

TEST_F(UiTest, ManagerInitializesDirectChildrenAndStartFlagsApply) {
  auto* canvas = Make<platform::Canvas>("Canvas");
  auto* manager = canvas->sceneObject()->AddComponent<UI::UIManager>();
  // The manager initializes it as a direct child and initOnStart then asks for it again, which
  // gives the error expected below.
  auto* twice = Make<UIElement>("Twice", canvas->sceneObject());
  twice->initOnStart = true;
  // Needs only activateOnStart: the manager has initialized it by the time its own start activates
  // it.
  auto* shownAtStart = Make<UIElement>("Shown", canvas->sceneObject());
  shownAtStart->activateOnStart = true;
  // Has no parent, so the manager does not initialize it, and its activation at start is refused.
  auto* early = Make<UIElement>("Early");
  early->activateOnStart = true;
  Frames(1);

  EXPECT_EQ(manager->mainCanvas.Get(), canvas);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "Twice is already initialized"));
  EXPECT_TRUE(shownAtStart->IsActive());
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "UI Element Early couldn't be activated"));
  EXPECT_FALSE(early->IsActive());
}

}  // namespace
}  // namespace ui_test
