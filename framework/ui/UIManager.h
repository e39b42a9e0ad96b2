#pragma once
#include "framework/core/Singleton.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Canvas.h"

namespace UI {

class MoneyText;

/// The root of the UI tree, on the canvas: at start it initializes the UI element of
/// each direct child of its scene object, in child order (deeper elements are reached
/// through their parents' subUIElements).
class UIManager final : public Managers::Singleton<UIManager> {
  PLATFORM_OBJECT(UIManager)
 public:
  /// The canvas on this scene object, filled at start.
  platform::Ref<platform::Canvas> mainCanvas;
  /// The money text enabled last (each writes itself here when enabled).
  platform::Ref<MoneyText> activeMoneyText;

  void Start() override;
};

}  // namespace UI
