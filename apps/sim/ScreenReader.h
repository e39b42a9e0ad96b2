#pragma once
#include <vector>

#include "apps/sim/BotView.h"
#include "framework/ui/EndUIController.h"
#include "game/gameplay/Peg.h"
#include "game/gameplay/UpgradeUIActivator.h"
#include "platform/core/Object.h"

namespace sim {

/// Reads the current engine's scene as the bot sees it. Like a player who knows where the
/// pegs, the zone and the end panel stand, it looks for them once per game second (and
/// whenever a peg it knew is gone) and reads their state every frame.
class ScreenReader {
 public:
  BotView Look();

 private:
  void Scan(double now);
  void LookAtEndPanel(BotView& view) const;

  std::vector<platform::Ref<Game::Peg>> _pegs;
  platform::Ref<Game::UpgradeUIActivator> _zone;
  platform::Ref<UI::EndUIController> _endPanel;
  double _nextScan = 0;
};

}  // namespace sim
