/*
 * Registers the marker type with its component base and no fields.
 */
#include "game/gameplay/RopeTensionDetector.h"

PLATFORM_REGISTER_TYPE(Game::RopeTensionDetector, "Game::RopeTensionDetector") {
  type.Base<platform::Component>();
}
