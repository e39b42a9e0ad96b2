#pragma once
#include <cstdint>

#include "framework/rank/Rank.h"
#include "framework/rank/RankGuid.h"
#include "framework/ui/MoneyText.h"
#include "framework/ui/TextController.h"
#include "platform/core/AuthoredEvent.h"
#include "platform/ui/Button.h"

/// A UI button bound to one rank by GUID: shows the level and the next price, is
/// clickable only while the chosen money covers the price, and buys one level per
/// click. Refreshes on every level change of its rank and every change of its money;
/// every subscription ends with the component.
class RankButton final : public RankGuid {
  PLATFORM_OBJECT(RankButton)
 public:
  /// Which money a purchase button tests and spends.
  enum class MoneyType : std::int32_t { GameMoney = 0, LevelMoney = 1 };

  MoneyType moneyType = MoneyType::GameMoney;
  /// Shows the rank's level (with the field's prefix and suffix).
  platform::Ref<Core::UI::TextController> levelField;
  /// Shows the next level's price.
  platform::Ref<UI::MoneyText> moneyField;
  /// Raised on every refresh.
  platform::AuthoredEvent<> onButtonUpdated;
  /// Raised on every refresh while the rank is at its top level.
  platform::AuthoredEvent<> onLevelMaxed;

  /// Writes level and price, raises onButtonUpdated, sets clickability, then raises
  /// onLevelMaxed at the top level. Does nothing before a rank was found.
  void UpdateButton();
  /// Pays the next price with the chosen money, then buys the level (the rank's
  /// announcement refreshes the button). Refused when the money does not cover it.
  void ButtonClicked();

  /// Finds the button and the rank, subscribes, refreshes. "No button component
  /// found!" or "Rank not found" leave the component inert.
  void Start() override;

 private:
  float CurrentMoney() const;
  void MoneyChanged(float) { UpdateButton(); }
  void RankLevelChanged(int) { UpdateButton(); }

  platform::Ref<platform::Button> _button;
  platform::Ref<Rank> _rank;
};
