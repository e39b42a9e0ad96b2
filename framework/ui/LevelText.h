#pragma once
#include "framework/core/CoreManager.h"
#include "framework/ui/TextController.h"

namespace UI {

/// Shows the current level one-based (the stored level is zero-based) and follows the
/// hub's OnLevelChanged until destroyed. Without a CoreManager it stays empty.
class LevelText final : public Core::UI::TextController {
  PLATFORM_OBJECT(LevelText)
 public:
  void Start() override;

 private:
  void LevelIsChanged(int level);

  platform::Ref<Managers::CoreManager> _coreManager;
};

}  // namespace UI
