#pragma once

namespace platform {

/// What a quality preset costs the GPU: the shadow map's side in texels and the
/// multisampling samples (1: none). Low 512 / 1, Mid 1024 / 2, High 2048 / 4, so that
/// the performance tiers that pick presets change real work.
struct RenderQuality {
  int shadowMapSize = 2048;
  int msaaSamples = 4;
  friend bool operator==(const RenderQuality&, const RenderQuality&) = default;
};

/// The costs of the quality preset at `level` (0 Low, 1 Mid, 2 High; outside the range
/// the nearest preset).
RenderQuality RenderQualityFor(int level);

}  // namespace platform
