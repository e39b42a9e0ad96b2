/*
 * Lets a debug panel pick a level number, jump to it, or reset the saved game. The label's text is
 * the only place where the picked number lives: the operations parse it, and the step operations
 * write the result back. Jumping and resetting go through the core manager and first end a running
 * game as won.
 */
#include "framework/core/DebugPanelController.h"

#include <charconv>
#include <limits>
#include <string>
#include <string_view>

#include "framework/core/CoreManager.h"
#include "framework/core/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

PLATFORM_REGISTER_TYPE(Managers::DebugPanelController, "Managers::DebugPanelController") {
  using Managers::DebugPanelController;
  using namespace platform::reflect;
  type.Base<platform::Component>()
      .Field("debugLevelLabel", &DebugPanelController::debugLevelLabel, kPublicAuthored)
      .Field("_coreManager", &DebugPanelController::_coreManager, kPrivate)
      .Field("_levelManager", &DebugPanelController::_levelManager, kPrivate)
      .Operation("ResetGameData", &DebugPanelController::ResetGameData)
      .Operation("IncreaseDebugLevelField", &DebugPanelController::IncreaseDebugLevelField)
      .Operation("DecreaseDebugLevelField", &DebugPanelController::DecreaseDebugLevelField)
      .Operation("GoDebugLevelField", &DebugPanelController::GoDebugLevelField);
}

namespace Managers {
namespace {

// A fixed set of six characters, independent of the locale and, unlike std::isspace, defined for
// negative char values too.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Accepts an int with optional sign and outer whitespace: " +7 " gives 7 and "-3" gives -3, while
// "", "3a", "1 2" and a number too large for int give nothing.
std::optional<int> ParseWholeNumber(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // from_chars takes a minus but no plus sign.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    // With the plus removed, "+-5" would otherwise be read as -5.
    if (text.starts_with('-')) return std::nullopt;
  }
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

void DebugPanelController::Start() {
  // Requested before the label check, so that ResetGameData works on a panel without a label.
  _coreManager = CoreManager::Request();
  _levelManager = LevelManager::Request();
  if (!debugLevelLabel) {
    platform::Log::Error("The debug panel on " + sceneObject()->name() + " has no debugLevelLabel");
    return;
  }
  if (_coreManager) ShowNumber(_coreManager->Level());
}

std::optional<int> DebugPanelController::LabelNumber() const {
  if (!debugLevelLabel) return std::nullopt;
  return ParseWholeNumber(debugLevelLabel->text);
}

void DebugPanelController::ShowNumber(int number) {
  if (debugLevelLabel) debugLevelLabel->text = std::to_string(number);
}

void DebugPanelController::ResetGameData() {
  if (!_coreManager) return;
  // Winning comes before the wipe, so whatever OnGameWin listeners put in the store is deleted as
  // well. SetLevel comes after it, because the wipe alone raises no event.
  if (_coreManager->IsGameStarted()) _coreManager->WinGame();
  _coreManager->ClearSaveData();
  _coreManager->SetLevel(0);
  ShowNumber(0);
}

void DebugPanelController::IncreaseDebugLevelField() {
  const std::optional<int> number = LabelNumber();
  // Adding 1 to the largest int would be undefined behaviour, so the label stays as it is, just as
  // it does when its text is no number.
  if (!number || *number == std::numeric_limits<int>::max()) return;
  ShowNumber(*number + 1);
}

void DebugPanelController::DecreaseDebugLevelField() {
  const std::optional<int> number = LabelNumber();
  if (!number || *number == std::numeric_limits<int>::min()) return;
  ShowNumber(*number - 1);
}

void DebugPanelController::GoDebugLevelField() {
  const std::optional<int> number = LabelNumber();
  if (!number || !_coreManager) return;
  // Ends the game before the level changes, so that a start triggered by OnLevelChanged a frame
  // later finds the flag cleared. The number was read earlier, so listeners that alter the label
  // cannot change the target.
  if (_coreManager->IsGameStarted()) _coreManager->WinGame();
  _coreManager->SetLevel(*number);
}

}  // namespace Managers
