#pragma once
#include "game/ui/UIRankButton.h"
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Graphic.h"

namespace UI {

/// Colours an upgrade card by its button's state after every frame's updates, so the
/// three read apart at a glance: `affordableColor` while a purchase is possible,
/// `unaffordableColor` while the money does not cover the price, `maxedColor` once the
/// track is maxed. Without a button or a card image it does nothing.
class UpgradeCardLook final : public platform::Component {
  PLATFORM_OBJECT(UpgradeCardLook)
 public:
  enum class State { Affordable, Unaffordable, Maxed };

  platform::Ref<UIRankButton> rankButton;
  platform::Ref<platform::Image> card;
  platform::Color affordableColor = platform::Color::white;
  platform::Color unaffordableColor{0.55f, 0.57f, 0.6f, 1};
  platform::Color maxedColor{0.16f, 0.2f, 0.32f, 1};

  /// The state shown since the last update.
  State Shown() const { return _shown; }

  void LateUpdate() override;

 private:
  State _shown = State::Affordable;
};

}  // namespace UI
