/*
 * Runs the live effects of a frame as one chain, collecting them first because the last live one,
 * not the last listed, must write the screen.
 */
#include "platform/backend/ImageEffectChain.h"

namespace platform {

int RunImageEffects(const std::vector<Ref<ImageEffect>>& effects, const EffectImages& images,
                    ImageBlitter& blitter) {
  std::vector<ImageEffect*> alive;
  alive.reserve(effects.size());
  for (const Ref<ImageEffect>& effect : effects) {
    if (ImageEffect* live = effect.Get()) alive.push_back(live);
  }
  RenderImage source = images.scene;
  for (std::size_t i = 0; i < alive.size(); ++i) {
    const bool last = i + 1 == alive.size();
    // Three live effects go scene to spare, spare to scene, scene to screen.
    const RenderImage destination =
        last ? images.screen : (source.id == images.spare.id ? images.scene : images.spare);
    alive[i]->OnRenderImage(source, destination, blitter);
    source = destination;
  }
  return static_cast<int>(alive.size());
}

}  // namespace platform
