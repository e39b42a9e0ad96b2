/*
 * Derives a card's colour each frame from the rank button's maxed flag and its control's
 * clickability, and keeps the state for Shown. If the button or image is absent, the previous
 * state stays.
 */
#include "game/ui/UpgradeCardLook.h"

PLATFORM_REGISTER_TYPE(UI::UpgradeCardLook, "UI::UpgradeCardLook") {
  using UI::UpgradeCardLook;
  type.Base<platform::Component>()
      .Field("rankButton", &UpgradeCardLook::rankButton)
      .Field("card", &UpgradeCardLook::card)
      .Field("affordableColor", &UpgradeCardLook::affordableColor)
      .Field("unaffordableColor", &UpgradeCardLook::unaffordableColor)
      .Field("maxedColor", &UpgradeCardLook::maxedColor);
}

namespace UI {

void UpgradeCardLook::LateUpdate() {
  const UIRankButton* rank = rankButton.Get();
  platform::Image* image = card.Get();
  if (!rank || !image) return;
  const platform::Button* control = rank->button.Get();
  // Tested first because a maxed button is not clickable either and would otherwise read as
  // unaffordable.
  if (rank->IsMaxed()) {
    _shown = State::Maxed;
  } else {
    // A missing control also counts as unaffordable.
    _shown = control && control->interactable ? State::Affordable : State::Unaffordable;
  }
  switch (_shown) {
    case State::Affordable:
      image->color = affordableColor;
      break;
    case State::Unaffordable:
      image->color = unaffordableColor;
      break;
    case State::Maxed:
      image->color = maxedColor;
      break;
  }
}

}  // namespace UI
