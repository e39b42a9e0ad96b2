#pragma once
#include "game/gameplay/PegData.h"
#include "platform/core/Component.h"

namespace Game {

/// What gameplay asks of the upgrade panel, which lives in the UI module above it: the
/// panel registers itself at creation, so gameplay reaches it without naming the UI.
/// Frame thread only; the registration serves the current engine.
class IUpgradePanel {
 public:
  /// The registered panel while its component is alive and not being destroyed, else
  /// nullptr.
  static IUpgradePanel* Current();
  /// Makes `panel`, implemented by `owner`, the current panel (replacing any other).
  static void Register(platform::Component& owner, IUpgradePanel& panel);

  /// Shows (true) or hides (false) the panel's buttons.
  virtual void SetActive(bool value) = 0;
  /// Refreshes the buttons from the upgrade values.
  virtual void UpdateButtons() = 0;
  /// Announces that `data` has become breakable.
  virtual void SpawnUnlockedItemPanel(const PegData* data) = 0;

 protected:
  IUpgradePanel() = default;
  IUpgradePanel(const IUpgradePanel&) = default;
  IUpgradePanel& operator=(const IUpgradePanel&) = default;
  ~IUpgradePanel() = default;
};

}  // namespace Game
