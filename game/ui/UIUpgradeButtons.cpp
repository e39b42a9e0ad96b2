/*
 * Drives the rank buttons as one panel. Start gathers the buttons found below this object, hides
 * them and forwards the purchases of the four named ones to the panel's own lists. SetActive plays
 * transitions on the gathered buttons, while UpdateButtons works on the named ones, handing each
 * its maxed state from the upgrade manager. Game money changes lead to that same refresh.
 */
#include "game/ui/UIUpgradeButtons.h"

#include "game/gameplay/UpgradeManager.h"
#include "game/ui/UIItemUnlocked.h"

PLATFORM_REGISTER_TYPE(UI::UIUpgradeButtons, "UI::UIUpgradeButtons") {
  using platform::reflect::kPrivate;
  using platform::reflect::kPublic;
  using UI::UIUpgradeButtons;
  type.Base<platform::Component>()
      .Field("incomeButton", &UIUpgradeButtons::incomeButton)
      .Field("speedButton", &UIUpgradeButtons::speedButton)
      .Field("chainStrengthButton", &UIUpgradeButtons::chainStrengthButton)
      .Field("chainLengthButton", &UIUpgradeButtons::chainLengthButton)
      .Field("unlockedPanelPrefab", &UIUpgradeButtons::unlockedPanelPrefab)
      .Field("unlockedPanelParent", &UIUpgradeButtons::unlockedPanelParent)
      .Field("joystick", &UIUpgradeButtons::joystick)
      .Field("_buttons", &UIUpgradeButtons::_buttons, kPrivate)
      .Field("OnIncomeUpgrade", &UIUpgradeButtons::OnIncomeUpgrade, kPublic)
      .Field("OnSpeedUpgrade", &UIUpgradeButtons::OnSpeedUpgrade, kPublic)
      .Field("OnChainStrengthUpgrade", &UIUpgradeButtons::OnChainStrengthUpgrade, kPublic)
      .Field("OnChainLengthUpgrade", &UIUpgradeButtons::OnChainLengthUpgrade, kPublic)
      .Field("_actionManager", &UIUpgradeButtons::_actionManager, kPrivate)
      .Field("_isActive", &UIUpgradeButtons::_isActive, kPrivate)
      .Operation("SetActive", &UIUpgradeButtons::SetActive)
      .Operation("UpdateButtons", &UIUpgradeButtons::UpdateButtons);
}

namespace UI {

void UIUpgradeButtons::OnCreate() {
  // Runs first because it settles whether this instance stays, which the check below reads.
  Managers::Singleton<UIUpgradeButtons>::OnCreate();
  // A second panel loses this component at once; the first stays registered.
  if (!IsDestroying()) Game::IUpgradePanel::Register(*this, *this);
}

void UIUpgradeButtons::Start() {
  std::vector<UIRankButton*> found;
  sceneObject()->GetComponentsInChildren(found);
  for (UIRankButton* button : found) _buttons.emplace_back(button);
  // The panel begins hidden, matching _isActive. This plays the exit transition, so the buttons
  // shrink over their exit duration instead of vanishing at once.
  for (const auto& button : _buttons) button->SetActive(false);
  Managers::ActionManager* hub = Managers::ActionManager::Request();
  _actionManager = hub;
  if (hub) Subscribe(hub->OnGameMoneyChanged, [this](float) { UpdateButtons(); });
  const std::pair<UIRankButton*, platform::CallbackList<>*> forwards[] = {
      {incomeButton.Get(), &OnIncomeUpgrade},
      {speedButton.Get(), &OnSpeedUpgrade},
      {chainStrengthButton.Get(), &OnChainStrengthUpgrade},
      {chainLengthButton.Get(), &OnChainLengthUpgrade}};
  for (const auto& forward : forwards) {
    platform::CallbackList<>* list = forward.second;
    // The captured pointer is to a member of this panel, and the subscription ends with the panel,
    // so the pointer does not outlive its list. The rank is dropped because the list already tells
    // which upgrade was bought.
    if (forward.first) Subscribe(forward.first->OnUpgrade, [list](Rank*) { list->Raise(); });
  }
}

void UIUpgradeButtons::SetActive(bool value) {
  for (const auto& button : _buttons) {
    // Checked on each call, since a button may have been destroyed after Start gathered it.
    if (button) button->SetActive(value);
  }
  UpdateButtons();
  // Set last, so code that the refresh runs still reads the previous value from IsActive.
  _isActive = value;
}

void UIUpgradeButtons::UpdateButtons() {
  // Without an upgrade manager none of the four counts as maxed, and each gets the ordinary
  // refresh.
  const Game::UpgradeManager* upgrades = Game::UpgradeManager::Instance();
  const std::pair<UIRankButton*, bool> states[] = {
      {incomeButton.Get(), upgrades && upgrades->IsMaxIncome()},
      {speedButton.Get(), upgrades && upgrades->IsMaxSpeed()},
      {chainStrengthButton.Get(), upgrades && upgrades->IsMaxChainStrength()},
      {chainLengthButton.Get(), upgrades && upgrades->IsMaxChainLength()}};
  for (const auto& [button, maxed] : states) {
    // SetMaxed refreshes even when the state is unchanged, and this is how a money change reaches
    // the texts and the clickability.
    if (button) button->SetMaxed(maxed);
  }
}

void UIUpgradeButtons::SpawnUnlockedItemPanel(const Game::PegData* data) {
  const platform::SceneObject* prefab = unlockedPanelPrefab.Get();
  if (!prefab || !data) return;
  platform::SceneObject* popup =
      platform::SceneObject::Instantiate(*prefab, unlockedPanelParent.Get());
  // A template without a UIItemUnlocked is still instantiated, but it is not given the data.
  if (auto* unlocked = popup->GetComponent<UIItemUnlocked>()) unlocked->Popup(*data);
}

}  // namespace UI
