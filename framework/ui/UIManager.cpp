/*
 * Starts the UI tree by initializing the element on each direct child, then looks up the canvas.
 */
#include "framework/ui/UIManager.h"

#include <vector>

#include "framework/ui/MoneyText.h"
#include "framework/ui/UIElement.h"
#include "platform/core/SceneObject.h"

PLATFORM_REGISTER_TYPE(UI::UIManager, "UI::UIManager") {
  using namespace platform::reflect;
  type.Base<platform::Component>()
      .Field("mainCanvas", &UI::UIManager::mainCanvas, kPublic)
      .Field("activeMoneyText", &UI::UIManager::activeMoneyText, kPublic);
}

namespace UI {

void UIManager::Start() {
  // Copy: initializing an element may re-parent objects.
  const std::vector<platform::Transform*> children = transform()->children();
  for (platform::Transform* child : children) {
    // Children without a UIElement are passed over.
    if (UIElement* element = child->sceneObject()->GetComponent<UIElement>()) {
      element->Initialize();
    }
  }
  // Looked up after the loop, so an element's Initialize cannot rely on this value yet.
  mainCanvas = GetComponent<platform::Canvas>();
}

}  // namespace UI
