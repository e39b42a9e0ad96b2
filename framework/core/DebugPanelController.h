#pragma once
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Graphic.h"

namespace Managers {

class CoreManager;
class LevelManager;

/// Backs the debug panel: a label that shows and holds a level number (zero-based,
/// unlike the one shown to the player) and buttons, bound by authored events, that
/// step it, jump to it and wipe the saved data. The core and level managers are asked
/// for at start; without the core manager the operations that need it do nothing.
class DebugPanelController final : public platform::Component {
  PLATFORM_OBJECT(DebugPanelController)
 public:
  /// The label edited; its text is parsed as a whole decimal number by every button.
  platform::Ref<platform::Text> debugLevelLabel;

  /// Ends a running game with a win, wipes the whole preference store, sets level 0
  /// (which reloads that level) and shows 0.
  void ResetGameData();
  /// Shows the label's number plus one; a label that is no whole number is left alone,
  /// and so is the largest int (the label always holds a number the buttons can read).
  void IncreaseDebugLevelField();
  /// Shows the label's number minus one (no lower bound but the smallest int);
  /// otherwise as the increase.
  void DecreaseDebugLevelField();
  /// Ends a running game with a win, then sets the label's number as the level; a
  /// label that is no whole number does nothing.
  void GoDebugLevelField();

  void Start() override;

 private:
  /// The label's number: optional whitespace, an optional sign and decimal digits that
  /// fit an int; nothing for any other text or without a label.
  std::optional<int> LabelNumber() const;
  void ShowNumber(int number);

  platform::Ref<CoreManager> _coreManager;
  platform::Ref<LevelManager> _levelManager;
};

}  // namespace Managers
