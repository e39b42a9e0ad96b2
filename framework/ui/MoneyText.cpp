/*
 * Shows game money, level money or their sum as text, or leaves the text to callers of
 * SetMoneyField. Start caches the managers and the camera and subscribes to the lists its type
 * depends on. A change then makes MoneyIsChanged read the amounts afresh, and Format turns the
 * result into text.
 */
#include "framework/ui/MoneyText.h"

#include <cmath>
#include <locale>

#include <fmt/format.h>

#include "framework/core/ActionManager.h"
#include "framework/ui/UIManager.h"
#include "platform/core/Transform.h"

PLATFORM_REGISTER_TYPE(UI::MoneyText, "UI::MoneyText") {
  using UI::MoneyText;
  using namespace platform::reflect;
  type.Base<Core::UI::TextController>()
      .Field("type", &MoneyText::type, kPublicAuthored)
      .Field("_coreManager", &MoneyText::_coreManager, kPrivate)
      .Field("_gameManager", &MoneyText::_gameManager, kPrivate)
      .Field("_mainCamera", &MoneyText::_mainCamera, kPrivate)
      .Field("numberOfDecimals", &MoneyText::numberOfDecimals, kPublicAuthored)
      .Range(0, MoneyText::kMostDecimals)
      .Operation("SetMoneyField", &MoneyText::SetMoneyField);
}

namespace UI {
namespace {
// Beyond this many decimals a float has no digits left to round.
constexpr int kMaxRoundedDecimals = 15;
}  // namespace

std::string MoneyText::Format(float money, int decimals) {
  decimals = decimals < 0 ? 0 : decimals;
  double value = money;
  if (decimals <= kMaxRoundedDecimals) {
    // Rounded here, half away from zero, so that the formatter's own rounding (half to
    // even on the binary value) never decides a tie.
    const double scale = std::pow(10.0, decimals);
    // 0.125 with 2 decimals becomes 12.5, rounds to 13 and gives 0.13; half to even would give
    // 0.12.
    value = std::round(value * scale) / scale;
  }
  // -0.4 with 0 decimals rounds to negative zero, which compares equal to 0 and is replaced by the
  // positive one.
  if (value == 0) value = 0;  // no "-0"
  std::string text = fmt::format("{:.{}f}", value, decimals);
  // The format string above always writes a point, so the global locale's separator is put in
  // afterwards: 1.5 becomes "1,5" where that is a comma. With 0 decimals there is no point to
  // replace.
  const char separator = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
  if (separator != '.') {
    const auto point = text.find('.');
    if (point != std::string::npos) text[point] = separator;
  }
  return text;
}

void MoneyText::SetMoneyField(float money) {
  UpdateText(Format(money, numberOfDecimals));
}

platform::Vec3 MoneyText::GetWorldPoint() const {
  // Before Start has cached a camera, the main one is looked up on the spot.
  platform::Camera* camera = _mainCamera ? _mainCamera.Get() : platform::Camera::main();
  if (!camera) return platform::Vec3(0.0f);
  // The text's own x and y are taken as screen coordinates; its z is not used.
  const platform::Vec3 own = transform()->position();
  return camera->ScreenToWorldPoint(platform::Vec3(own.x, own.y, 20.0f));
}

void MoneyText::OnEnable() {
  // The text enabled last takes this single slot.
  if (UIManager* manager = UIManager::Instance()) manager->activeMoneyText = this;
}

void MoneyText::Start() {
  _coreManager = Managers::CoreManager::Request();
  _gameManager = Managers::GameManager::Request();
  _mainCamera = platform::Camera::main();
  if (type == Types::Custom) return;
  if (Managers::ActionManager* hub = Managers::ActionManager::Instance()) {
    auto follow = [this](platform::CallbackList<float>& list) {
      Subscribe(list, [this](float amount) { MoneyIsChanged(amount); });
    };
    // Both tests exclude rather than select, so TotalMoney passes each and follows both lists.
    if (type != Types::GameMoney) follow(hub->OnLevelMoneyChanged);
    if (type != Types::LevelMoney) follow(hub->OnGameMoneyChanged);
  }
  // Writes the first text; the argument has no effect.
  MoneyIsChanged(0.0f);
}

// The announced amount is ignored because it covers one kind of money only, while a total needs
// both. With 30 level money and 120 game money, TotalMoney shows 150 whichever list was raised.
void MoneyText::MoneyIsChanged(float) {
  // A manager that was not found counts as 0, so the text is still written.
  const float level = _gameManager ? _gameManager->LevelMoney() : 0.0f;
  const float game = _coreManager ? _coreManager->GameMoney() : 0.0f;
  switch (type) {
    case Types::GameMoney:
      SetMoneyField(game);
      break;
    case Types::TotalMoney:
      SetMoneyField(level + game);
      break;
    case Types::LevelMoney:
      SetMoneyField(level);
      break;
    case Types::Custom:
      break;
  }
}

}  // namespace UI

PLATFORM_REGISTER_ENUM(UI::MoneyText::Types, "UI::MoneyText::Types",
                       {"GameMoney", UI::MoneyText::Types::GameMoney},
                       {"TotalMoney", UI::MoneyText::Types::TotalMoney},
                       {"LevelMoney", UI::MoneyText::Types::LevelMoney},
                       {"Custom", UI::MoneyText::Types::Custom});
