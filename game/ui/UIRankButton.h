#pragma once
#include <string>

#include "framework/rank/Rank.h"
#include "framework/rank/RankButton.h"
#include "framework/rank/RankGuid.h"
#include "framework/ui/MoneyText.h"
#include "framework/ui/TextController.h"
#include "platform/core/AuthoredEvent.h"
#include "platform/core/CallbackList.h"
#include "platform/math/Math.h"
#include "platform/reflect/Reflect.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"

namespace UI {

/// One button of the upgrade panel, bound to a rank by GUID: shows the rank's level and
/// the next price, is clickable only while the chosen money covers the price, buys one
/// level per click (only once the payment went through) and reports the purchase to
/// analytics. A maxed button shows `maxLevelText` and is never clickable. It pops in and
/// out with scale transitions. Every subscription ends with the component.
class UIRankButton final : public RankGuid {
  PLATFORM_OBJECT(UIRankButton)
 public:
  RankButton::MoneyType moneyType = RankButton::MoneyType::GameMoney;
  platform::Ref<Core::UI::TextController> levelField;
  platform::Ref<MoneyText> moneyField;
  /// The clickable control; when unset, the first active one on this object or below.
  platform::Ref<platform::Button> button;
  std::string maxLevelText = "MAX!";
  float enterDuration = 0.5f;
  platform::tween::Ease enterEase = platform::tween::Ease::OutBounce;
  float exitDuration = 0.5f;
  platform::tween::Ease exitEase = platform::tween::Ease::OutSine;
  /// Raised on every refresh of a button that is not maxed.
  platform::AuthoredEvent<> onButtonUpdated;
  /// Raised with the rank after each purchase.
  platform::CallbackList<Rank*> OnUpgrade;

  /// Stores the maxed state and refreshes.
  void SetMaxed(bool value);
  bool IsMaxed() const { return _isMaxed; }
  /// Plays the enter (true) or exit (false) transition, first stopping the one still
  /// running, so the last call decides whether the button ends up shown.
  void SetActive(bool value);
  /// Refreshes texts and clickability (nothing before a rank was found, unless maxed).
  void UpdateButton();
  /// The purchase of one click: pays, buys, reports. Refused with a warning, changing
  /// nothing, when the money does not cover the price.
  void OnClick();
  Rank* BoundRank() const { return _rank.Get(); }

  void OnCreate() override;
  void Start() override;

 private:
  float CurrentMoney() const;
  bool Pay(float price) const;
  void PlayEnterTransition();
  void PlayExitTransition();

  platform::Ref<Rank> _rank;
  bool _isMaxed = false;
  platform::Vec3 _initialScale{1.0f};
  platform::tween::Tween _transition;
};

}  // namespace UI
