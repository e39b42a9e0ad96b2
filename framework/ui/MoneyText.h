#pragma once
#include <cstdint>
#include <string>

#include "framework/core/CoreManager.h"
#include "framework/core/GameManager.h"
#include "framework/ui/TextController.h"
#include "platform/render/Camera.h"

namespace UI {

/// Shows an amount of money with `numberOfDecimals` decimals (halves rounded away
/// from zero, no thousands separator, the decimal point of the global locale) and
/// follows the hub's money events for its type. Registers itself as the UI manager's
/// active money text when enabled. Subscriptions end with the component.
class MoneyText final : public Core::UI::TextController {
  PLATFORM_OBJECT(MoneyText)
 public:
  /// Which amount the text follows; Custom is written only through SetMoneyField.
  enum class Types : std::int32_t { GameMoney = 0, TotalMoney = 1, LevelMoney = 2, Custom = 3 };

  Types type = Types::GameMoney;
  int numberOfDecimals = 0;
  /// The most decimals a file may ask for (the text is made that long).
  static constexpr int kMostDecimals = 100;

  /// Formats `money` and shows it (prefix and suffix apply).
  void SetMoneyField(float money);
  /// The point 20 world units in front of the main camera behind the text's screen
  /// position (its own x and y taken as pixels); the origin without a camera.
  platform::Vec3 GetWorldPoint() const;

  /// The text of `money` with `decimals` decimals, as SetMoneyField shows it.
  static std::string Format(float money, int decimals);

  void OnEnable() override;
  void Start() override;

 private:
  void MoneyIsChanged(float amount);

  platform::Ref<Managers::CoreManager> _coreManager;
  platform::Ref<Managers::GameManager> _gameManager;
  platform::Ref<platform::Camera> _mainCamera;
};

}  // namespace UI
