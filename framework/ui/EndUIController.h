#pragma once
#include "framework/ui/UIElement.h"
#include "platform/core/SceneObject.h"

namespace UI {

/// The end panel: shown with its win sub-panel on a win and its fail sub-panel on a
/// loss, hidden (with both sub-panels) when a level is loaded. Its controls call
/// NextLevel and RestartLevel.
class EndUIController final : public UIElement {
  PLATFORM_OBJECT(EndUIController)
 public:
  platform::Ref<platform::SceneObject> failPanel;
  platform::Ref<platform::SceneObject> winPanel;

  /// Shows the win sub-panel, then the panel.
  void LevelWin();
  /// Shows the fail sub-panel, then the panel.
  void LevelFailed();
  /// Hides the panel, then asks the CoreManager for the next level.
  void NextLevel();
  /// Hides the panel, then asks the CoreManager to replay the level.
  void RestartLevel();

  void Initialize() override;
  /// Base show or hide; hiding then hides both sub-panels, whatever the base did.
  void SetActive(bool activate) override;
  void PrepareForBuild() override;

 private:
  void HideSubPanels();
};

}  // namespace UI
