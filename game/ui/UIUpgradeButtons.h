#pragma once
#include <vector>

#include "framework/core/ActionManager.h"
#include "framework/core/IAction.h"
#include "framework/core/Singleton.h"
#include "game/gameplay/IUpgradePanel.h"
#include "game/gameplay/PegData.h"
#include "game/ui/UIJoystick.h"
#include "game/ui/UIRankButton.h"
#include "platform/core/CallbackList.h"
#include "platform/reflect/Reflect.h"

namespace UI {

/// The upgrade panel: the four upgrade buttons, shown while the avatar stands in the
/// upgrade zone and hidden otherwise (with the buttons' transitions), refreshed on every
/// money change and every upgrade value change, and the place that spawns the unlock
/// popup. It registers itself as gameplay's upgrade panel at creation. Every
/// subscription ends with the component.
class UIUpgradeButtons final : public Managers::Singleton<UIUpgradeButtons>,
                               public Core::Interfaces::IAction,
                               public Game::IUpgradePanel {
  PLATFORM_OBJECT(UIUpgradeButtons)
 public:
  platform::Ref<UIRankButton> incomeButton;
  platform::Ref<UIRankButton> speedButton;
  platform::Ref<UIRankButton> chainStrengthButton;
  platform::Ref<UIRankButton> chainLengthButton;
  /// The unlock popup template (carries a UIItemUnlocked).
  platform::Ref<platform::SceneObject> unlockedPanelPrefab;
  platform::Ref<platform::Transform> unlockedPanelParent;
  /// The joystick; no operation of the panel uses it.
  platform::Ref<UIJoystick> joystick;
  /// Raised after the income button bought a level (likewise the other three).
  platform::CallbackList<> OnIncomeUpgrade;
  platform::CallbackList<> OnSpeedUpgrade;
  platform::CallbackList<> OnChainStrengthUpgrade;
  platform::CallbackList<> OnChainLengthUpgrade;

  /// Shows (true) or hides (false) every button, then refreshes them.
  void SetActive(bool value) override;
  bool IsActive() const { return _isActive; }
  /// Sets each button's maxed state from the upgrade manager and refreshes it.
  void UpdateButtons() override;
  /// A new unlock popup for `data` under unlockedPanelParent.
  void SpawnUnlockedItemPanel(const Game::PegData* data) override;

  /// The single-instance registration, then the registration as gameplay's panel.
  void OnCreate() override;
  void Start() override;

 private:
  std::vector<platform::Ref<UIRankButton>> _buttons;
  platform::Ref<Managers::ActionManager> _actionManager;
  bool _isActive = false;
};

}  // namespace UI
