/*
 * Sells rank levels. Start resolves the control and the rank, and from then on level and money
 * changes run through UpdateButton, which redraws the texts and the clickability. A click goes to
 * OnClick, which pays and buys, then announces the purchase through OnUpgrade. The maxed flag
 * takes precedence over the rank in both drawing and clicking. SetActive is independent of all
 * this: it scales and switches the scene object through one shared tween.
 */
#include "game/ui/UIRankButton.h"

#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "framework/core/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Audio.h"
#include "platform/tween/Tweens.h"

PLATFORM_REGISTER_TYPE(UI::UIRankButton, "UI::UIRankButton") {
  using platform::reflect::kPrivate;
  using platform::reflect::kPublic;
  using UI::UIRankButton;
  type.Base<RankGuid>()
      .Field("moneyType", &UIRankButton::moneyType)
      .Field("levelField", &UIRankButton::levelField)
      .Field("moneyField", &UIRankButton::moneyField)
      .Field("button", &UIRankButton::button)
      .Field("maxLevelText", &UIRankButton::maxLevelText)
      .Field("enterDuration", &UIRankButton::enterDuration)
      .Field("enterEase", &UIRankButton::enterEase)
      .Field("exitDuration", &UIRankButton::exitDuration)
      .Field("exitEase", &UIRankButton::exitEase)
      .Field("_rank", &UIRankButton::_rank, kPrivate)
      .Field("_isMaxed", &UIRankButton::_isMaxed, kPrivate)
      .Field("_initialScale", &UIRankButton::_initialScale, kPrivate)
      .Field("onButtonUpdated", &UIRankButton::onButtonUpdated)
      .Field("OnUpgrade", &UIRankButton::OnUpgrade, kPublic)
      .Operation("SetMaxed", &UIRankButton::SetMaxed)
      .Operation("SetActive", &UIRankButton::SetActive);
}

namespace UI {

void UIRankButton::OnCreate() {
  // Taken at creation because the transitions drive the scale to zero, and the enter transition
  // needs the laid-out size as its target.
  _initialScale = transform()->localScale();
}

void UIRankButton::Start() {
  if (!button) button = sceneObject()->GetComponentInChildren<platform::Button>();
  if (!button) {
    platform::Log::Error("No button component found!");
    return;
  }
  Rank* rank = Rank::GetRank(guid);
  // Returning here leaves the button without subscriptions, so neither clicks nor money changes
  // reach it.
  if (!rank) {
    platform::Log::Error("Rank not found");
    return;
  }
  _rank = rank;
  Subscribe(rank->OnLevelChanged, [this](int) { UpdateButton(); });
  Subscribe(button->onClick.listeners(), [this] { OnClick(); });
  UpdateButton();
  if (Managers::ActionManager* hub = Managers::ActionManager::Instance()) {
    // The price is compared with one kind of money, so changes of the other kind need no refresh.
    auto& moneyEvent = moneyType == RankButton::MoneyType::LevelMoney ? hub->OnLevelMoneyChanged
                                                                      : hub->OnGameMoneyChanged;
    Subscribe(moneyEvent, [this](float) { UpdateButton(); });
  }
}

// A missing manager counts as 0 money, matching Pay, which refuses in the same case.
float UIRankButton::CurrentMoney() const {
  if (moneyType == RankButton::MoneyType::LevelMoney) {
    const Managers::GameManager* game = Managers::GameManager::Instance();
    return game ? game->LevelMoney() : 0.0f;
  }
  const Managers::CoreManager* core = Managers::CoreManager::Instance();
  return core ? core->GameMoney() : 0.0f;
}

void UIRankButton::SetMaxed(bool value) {
  _isMaxed = value;
  UpdateButton();
}

void UIRankButton::UpdateButton() {
  if (_isMaxed) {
    // The prefix and suffix are cleared first so that neither is left around the maxed text. The
    // price field is not touched on this path and onButtonUpdated is not raised.
    if (Core::UI::TextController* level = levelField.Get()) {
      level->prefix.clear();
      level->suffix.clear();
      level->UpdateText(maxLevelText);
    }
    if (button) button->interactable = false;
    return;
  }
  const Rank* rank = _rank.Get();
  if (!rank) return;
  if (levelField) levelField->UpdateText(std::to_string(rank->Level()));
  if (moneyField) moneyField->SetMoneyField(rank->GetNextLevelPrice());
  // Listeners run before the next line, so they still see the clickability from the previous
  // refresh.
  onButtonUpdated.Invoke();
  if (button) button->interactable = rank->CanAffordNextLevel(CurrentMoney());
}

// Takes the price from the chosen money and tells whether it did. Level money is checked and
// reduced here: 50 with a price of 30 leaves 20, and a balance equal to the price is enough. For
// game money the check is left to SpendMoney and its result.
bool UIRankButton::Pay(float price) const {
  if (moneyType == RankButton::MoneyType::LevelMoney) {
    Managers::GameManager* game = Managers::GameManager::Instance();
    if (!game || game->LevelMoney() < price) return false;
    game->LevelMoney(game->LevelMoney() - price);
    return true;
  }
  Managers::CoreManager* core = Managers::CoreManager::Instance();
  return core && core->SpendMoney(price);
}

void UIRankButton::OnClick() {
  Rank* rank = _rank.Get();
  if (!rank || _isMaxed) return;
  if (rank->IsMaxLevel()) {
    rank->BuyNextLevel();  // logs "Max level reached" and changes nothing
    return;
  }
  // The click may come from code or a stale frame: buy only what was paid for. The payment
  // and the new level are stored as one change, so a crash cannot keep one without the other.
  bool paid = false;
  // `paid` is read right after this call, so the code relies on the batch having run the lambda by
  // then.
  platform::Prefs::Batch([&] {
    paid = Pay(rank->GetNextLevelPrice());
    if (paid) rank->BuyNextLevel();
  });
  if (!paid) {
    platform::Log::Warning("Not enough money for the next level of " + rank->name);
    return;
  }
  platform::Audio::Play("purchase");
  // Sent after the purchase, so the level is the one just bought: going from 3 to 4 reports 4.
  platform::AnalyticsService::Get().ProgressionEvent(platform::ProgressionStatus::Complete,
                                                     rank->name, rank->Level());
  OnUpgrade.Raise(rank);
}

void UIRankButton::SetActive(bool value) {
  // An exit still running would switch the button off after this enter switched it on.
  _transition.Kill();
  if (value) {
    PlayEnterTransition();
  } else {
    PlayExitTransition();
  }
}

void UIRankButton::PlayEnterTransition() {
  platform::Transform* own = transform();
  // Starting from zero gives the same entrance even when a stopped exit left the button half
  // shrunk.
  own->localScale(platform::Vec3(0.0f));
  // The callback holds a checked reference to the scene object instead of `this`, so it does
  // nothing if the object is gone by then.
  const platform::Ref<platform::SceneObject> self = sceneObject();
  _transition = platform::tween::ScaleLocal(own, _initialScale, enterDuration)
                    .SetEase(enterEase)
                    .OnStart([self] {
                      // Switched on as the tween starts, because a finished exit leaves the object
                      // inactive.
                      if (self) self->SetActive(true);
                    });
}

void UIRankButton::PlayExitTransition() {
  const platform::Ref<platform::SceneObject> self = sceneObject();
  _transition = platform::tween::ScaleLocal(transform(), platform::Vec3(0.0f), exitDuration)
                    .SetEase(exitEase)
                    .OnComplete([self] {
                      // Switched off only once the shrinking is complete, so the exit stays
                      // visible to its end.
                      if (self) self->SetActive(false);
                    });
}

}  // namespace UI
