/*
 * Maps a preset level to GPU costs; level -3 gives Low's and 7 gives High's.
 */
#include "platform/backend/RenderQuality.h"

namespace platform {

RenderQuality RenderQualityFor(int level) {
  if (level <= 0) return {.shadowMapSize = 512, .msaaSamples = 1};
  if (level == 1) return {.shadowMapSize = 1024, .msaaSamples = 2};
  return {.shadowMapSize = 2048, .msaaSamples = 4};
}

}  // namespace platform
