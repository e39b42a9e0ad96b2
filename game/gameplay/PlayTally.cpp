/*
 * Get asks the current engine on every call and caches nothing.
 */
#include "game/gameplay/PlayTally.h"

#include "platform/core/Engine.h"

namespace Game {

PlayTally& PlayTally::Get() {
  return platform::Engine::Current().GetSystem<PlayTally>();
}

}  // namespace Game
