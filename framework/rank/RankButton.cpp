/*
 * Connects a UI button to one rank: Start resolves both and subscribes to level, click and money
 * events, UpdateButton redraws from current state, and ButtonClicked performs the purchase.
 * `moneyType` selects the balance, level money from GameManager or game money from CoreManager,
 * and the display, the affordability check and the payment must agree on it. The rank never sees
 * the money, so this class is responsible for charging before it raises the level.
 */
#include "framework/rank/RankButton.h"

#include <string>

#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "framework/core/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"

PLATFORM_REGISTER_TYPE(RankButton, "RankButton") {
  using namespace platform::reflect;
  type.Base<RankGuid>()
      .Field("moneyType", &RankButton::moneyType, kPublicAuthored)
      .Field("levelField", &RankButton::levelField, kPublicAuthored)
      .Field("moneyField", &RankButton::moneyField, kPublicAuthored)
      .Field("_button", &RankButton::_button, kAuthored)
      .Field("_rank", &RankButton::_rank, kPrivate)
      .Field("onButtonUpdated", &RankButton::onButtonUpdated, kPublicAuthored)
      .Field("onLevelMaxed", &RankButton::onLevelMaxed, kPublicAuthored)
      .Operation("UpdateButton", &RankButton::UpdateButton)
      .Operation("ButtonClicked", &RankButton::ButtonClicked);
}

void RankButton::Start() {
  // An authored button wins; the child search is only a fallback.
  if (!_button) _button = sceneObject()->GetComponentInChildren<platform::Button>();
  if (!_button) {
    platform::Log::Error("No button component found!");
    return;
  }
  // Ranks register in OnCreate, so the lookup waits until Start. It runs once: a rank created
  // later under this guid is not picked up.
  _rank = Rank::GetRank(guid);
  if (!_rank) {
    platform::Log::Error("Rank not found");
    return;
  }
  Subscribe(_rank->OnLevelChanged, [this](int level) { RankLevelChanged(level); });
  Subscribe(_button->onClick.listeners(), [this] { ButtonClicked(); });
  UpdateButton();
  if (Managers::ActionManager* hub = Managers::ActionManager::Instance()) {
    // Only the event of the selected currency is followed, matching the balance that CurrentMoney
    // reads.
    auto& moneyEvent =
        moneyType == MoneyType::LevelMoney ? hub->OnLevelMoneyChanged : hub->OnGameMoneyChanged;
    Subscribe(moneyEvent, [this](float amount) { MoneyChanged(amount); });
  }
}

float RankButton::CurrentMoney() const {
  if (moneyType == MoneyType::LevelMoney) {
    Managers::GameManager* game = Managers::GameManager::Instance();
    // A missing manager counts as a balance of 0, which disables the button for any positive
    // price.
    return game ? game->LevelMoney() : 0.0f;
  }
  Managers::CoreManager* core = Managers::CoreManager::Instance();
  return core ? core->GameMoney() : 0.0f;
}

void RankButton::UpdateButton() {
  Rank* rank = _rank.Get();
  if (!rank) return;
  if (levelField) levelField->UpdateText(std::to_string(rank->Level()));
  if (moneyField) moneyField->SetMoneyField(rank->GetNextLevelPrice());
  onButtonUpdated.Invoke();
  if (_button) _button->interactable = rank->CanAffordNextLevel(CurrentMoney());
  // Invoked on each refresh at the top level, not just when it is first reached, so handlers must
  // tolerate repeats.
  if (rank->IsMaxLevel()) onLevelMaxed.Invoke();
}

void RankButton::ButtonClicked() {
  Rank* rank = _rank.Get();
  if (!rank) return;
  // Paying for a level that cannot be bought would lose the money, and buying one
  // that was not paid for would give it away: both are refused before any change.
  if (rank->IsMaxLevel()) {
    rank->BuyNextLevel();  // logs "Max level reached"
    return;
  }
  // Checked again on click because ButtonClicked is also a registered operation and can run
  // without the button's interactable state being consulted.
  if (!rank->CanAffordNextLevel(CurrentMoney())) {
    platform::Log::Warning("Not enough money for the next level of " + rank->guid);
    return;
  }
  // Read before the purchase, since raising the level moves the curve on to the next price.
  const float price = rank->GetNextLevelPrice();
  // The payment and the new level are stored as one change: a crash keeps both or neither.
  platform::Prefs::Batch([&] {
    if (moneyType == MoneyType::LevelMoney) {
      Managers::GameManager* game = Managers::GameManager::Instance();
      // This return leaves only the lambda; it precedes any write, so neither money nor level
      // changes.
      if (!game) return;
      game->LevelMoney(game->LevelMoney() - price);
    } else {
      Managers::CoreManager* core = Managers::CoreManager::Instance();
      // A refused payment skips BuyNextLevel, so the level rises only after SpendMoney reports
      // success.
      if (!core || !core->SpendMoney(price)) return;
    }
    // OnLevelChanged is raised from inside this call, so its listeners run while the batch is
    // still open.
    rank->BuyNextLevel();
  });
}

PLATFORM_REGISTER_ENUM(RankButton::MoneyType, "RankButton::MoneyType",
                       {"GameMoney", RankButton::MoneyType::GameMoney},
                       {"LevelMoney", RankButton::MoneyType::LevelMoney});
