#pragma once
#include "platform/backend/gl/GlApi.h"

#include <array>

#include "platform/backend/RenderQuality.h"

namespace platform::gl {

/// The frame's render targets: the scene in a multisampled sRGB colour buffer with depth,
/// resolved into single-sample textures (colour for the UI, screenshots and the window;
/// depth for image effects), the light's shadow map, and (made on first use) two colour
/// images that image effects pass between them. Remade when the view size or the quality
/// changes. Frame thread, with the context current.
class FrameTargets {
 public:
  FrameTargets() = default;
  ~FrameTargets();
  FrameTargets(const FrameTargets&) = delete;
  FrameTargets& operator=(const FrameTargets&) = delete;

  /// Makes the targets fit; cheap when nothing changed.
  void Ensure(int width, int height, const RenderQuality& quality);

  int width() const { return _width; }
  int height() const { return _height; }
  const RenderQuality& quality() const { return _quality; }
  /// Where the scene is drawn (multisampled when the quality asks for it).
  GLuint sceneFramebuffer() const { return _msaaFramebuffer ? _msaaFramebuffer : _resolved; }
  /// Copies the scene's colour and depth into the resolved textures (nothing to do
  /// without multisampling).
  void Resolve();
  /// The single-sample target: the UI and image effects draw here, screenshots read it.
  GLuint resolvedFramebuffer() const { return _resolved; }
  GLuint resolvedColor() const { return _resolvedColor; }
  GLuint resolvedDepth() const { return _resolvedDepth; }
  /// The resolved colour alone: image effects draw here while they read the depth.
  GLuint overlayFramebuffer() const { return _overlay; }

  /// Number of effect images.
  static constexpr int kEffectImages = 2;
  /// Makes the effect images (single-sample sRGB colour of the targets' size) if they are
  /// not yet there.
  void EnsureEffectImages();
  /// Effect image `index` (0 .. kEffectImages - 1) as a texture and as a target.
  GLuint effectTexture(int index) const { return _effectTextures[index]; }
  GLuint effectFramebuffer(int index) const { return _effectFramebuffers[index]; }
  GLuint shadowFramebuffer() const { return _shadowFramebuffer; }
  GLuint shadowMap() const { return _shadowMap; }

 private:
  void Release();

  int _width = 0;
  int _height = 0;
  RenderQuality _quality{.shadowMapSize = 0, .msaaSamples = 0};
  GLuint _msaaFramebuffer = 0;
  GLuint _msaaColor = 0;
  GLuint _msaaDepth = 0;
  GLuint _resolved = 0;
  GLuint _resolvedColor = 0;
  GLuint _resolvedDepth = 0;
  GLuint _overlay = 0;
  GLuint _shadowFramebuffer = 0;
  GLuint _shadowMap = 0;
  std::array<GLuint, kEffectImages> _effectTextures{};
  std::array<GLuint, kEffectImages> _effectFramebuffers{};
};

}  // namespace platform::gl
