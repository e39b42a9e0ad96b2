#include "game/camera/ChainFraming.h"

#include <algorithm>
#include <cmath>

#include "game/gameplay/UpgradeManager.h"
#include "platform/core/Time.h"

PLATFORM_REGISTER_TYPE(Utility::ChainFraming, "Utility::ChainFraming") {
  using Utility::ChainFraming;
  type.Base<platform::Component>()
      .Field("pullBackPerLength", &ChainFraming::pullBackPerLength)
      .Field("easeRate", &ChainFraming::easeRate);
}

namespace Utility {

void ChainFraming::Start() {
  _authored = transform()->localPosition();
}

void ChainFraming::LateUpdate() {
  const Game::UpgradeManager* upgrades = Game::UpgradeManager::Instance();
  if (!upgrades) return;
  // Below the shortest shipped chain (and before the ranks have set it) nothing comes closer.
  const float scale = 1 + pullBackPerLength * std::max(upgrades->ChainLength() - 1, 0.0f);
  const platform::Vec3 target = _authored * scale;
  // Frame-rate independent easing: the same share of the gap closes per second.
  const float share = 1 - std::exp(-easeRate * platform::Time::deltaTime());
  const platform::Vec3 now = transform()->localPosition();
  transform()->localPosition(now + (target - now) * share);
}

}  // namespace Utility
