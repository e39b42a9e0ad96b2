/*
 * Runs set-up, showing and hiding through a tree of panels by having each element pass the call on
 * to its sub-elements. Initialize has to come first, since SetActive refuses to work until
 * isInitialized is set. PrepareForBuild walks the same tree without needing Initialize.
 */
#include "framework/ui/UIElement.h"

#include "framework/ui/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

PLATFORM_REGISTER_TYPE(UI::UIElement, "UI::UIElement") {
  using UI::UIElement;
  using namespace platform::reflect;
  type.Base<platform::Component>()
      .Field("uiObjects", &UIElement::uiObjects, kPublicAuthored)
      .Field("subUIElements", &UIElement::subUIElements, kPublicAuthored)
      .Field("initOnStart", &UIElement::initOnStart, kPublicAuthored)
      .Field("activateOnStart", &UIElement::activateOnStart, kPublicAuthored)
      .Field("activateWithParent", &UIElement::activateWithParent, kPublicAuthored)
      .Field("isInitialized", &UIElement::isInitialized, kPrivate)
      .Field("isActive", &UIElement::isActive, kPrivate)
      .Field("_levelManager", &UIElement::_levelManager, kPrivate)
      .Field("_uiManager", &UIElement::_uiManager, kPrivate)
      .Field("CoreManager", &UIElement::CoreManager, kPrivate)
      .Operation("Initialize", &UIElement::Initialize)
      .Operation("Activate", &UIElement::Activate)
      .Operation("Deactivate", &UIElement::Deactivate)
      .Operation("SetActive", &UIElement::SetActive)
      .Operation("PrepareForBuild", &UIElement::PrepareForBuild);
}

namespace UI {
namespace {
void SetObjectsActive(const std::vector<platform::Ref<platform::RectTransform>>& objects,
                      bool active) {
  for (const auto& object : objects) {
    if (object) object->sceneObject()->SetActive(active);
  }
}
}  // namespace

void UIElement::Initialize() {
  if (isInitialized) {
    platform::Log::Error(sceneObject()->name() +
                         " is already initialized. It is being tried to be initialized more "
                         "than once which may cause unpredictable issue.");
    return;
  }
  // Set before the children run, so a child that calls back into this element gets the error
  // above, not a second set-up.
  isInitialized = true;
  _uiManager = UIManager::Request();
  CoreManager = Managers::CoreManager::Request();
  _levelManager = Managers::LevelManager::Request();
  sceneObject()->SetActive(true);
  // Copy: initializing a child may run code that edits this list.
  const auto children = subUIElements;
  for (const auto& child : children) {
    if (child) child->Initialize();
  }
  // Done last because each child's Initialize activates its own scene object; one that is also
  // listed in uiObjects would otherwise stay active.
  SetObjectsActive(uiObjects, false);
}

void UIElement::SetActive(bool activate) {
  if (!isInitialized) {
    platform::Log::Error("UI Element " + sceneObject()->name() +
                         " couldn't be activated or deactivated because it is not initialized "
                         "yet.");
    return;
  }
  const auto children = subUIElements;
  for (const auto& child : children) {
    if (!child) continue;
    // Hiding reaches every child, even one with activateWithParent off that was shown on its own;
    // showing skips those.
    if (!activate) {
      child->SetActive(false);
    } else if (child->activateWithParent) {
      child->SetActive(true);
    }
  }
  SetObjectsActive(uiObjects, activate);
  // Stored last, so code run by the children above still reads the previous state from IsActive.
  isActive = activate;
}

void UIElement::PrepareForBuild() {
  sceneObject()->SetActive(true);
  SetObjectsActive(uiObjects, false);
  for (const auto& child : subUIElements) {
    if (child) child->PrepareForBuild();
  }
}

void UIElement::Start() {
  // Initialize goes first because SetActive refuses an uninitialized element; if a parent has
  // already initialized this one, the call only logs the error.
  if (initOnStart) Initialize();
  if (activateOnStart) SetActive(true);
}

}  // namespace UI
