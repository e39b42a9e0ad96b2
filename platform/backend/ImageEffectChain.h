#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/ImageEffect.h"

namespace platform {

/// The images a renderer lends a frame's effect chain: the scene as drawn (readable), a
/// spare image of the same size and the screen, the last effect's destination.
struct EffectImages {
  RenderImage scene;
  RenderImage spare;
  RenderImage screen;
};

/// Calls OnRenderImage of each effect still alive, in order: the first reads
/// `images.scene`, each writes the image the next one reads, the last writes
/// `images.screen`. Images between effects alternate between the spare and the scene
/// (consumed by then), so no effect reads the image it writes. Returns the effects
/// called.
int RunImageEffects(const std::vector<Ref<ImageEffect>>& effects, const EffectImages& images,
                    ImageBlitter& blitter);

}  // namespace platform
