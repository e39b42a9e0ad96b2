#pragma once
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace platform {

class Camera;
class Material;

/// An image the renderer owns (the camera's rendered frame, an intermediate target or
/// the screen). Code never reads its pixels; it only passes it back to the renderer.
struct RenderImage {
  /// The renderer's name for the image; 0 is the screen.
  int id = 0;
  int width = 0;
  int height = 0;
};

/// What an image effect draws with: implemented by the renderer (a recording double
/// in tests), so effects know no graphics device.
class ImageBlitter {
 public:
  virtual ~ImageBlitter() = default;
  /// Draws `source` over the whole of `destination` through `material` (its shader
  /// reads the source as "_MainTex"); nullptr copies the image unchanged.
  virtual void Blit(const RenderImage& source, const RenderImage& destination,
                    const Material* material) = 0;
};

/// Base of full-screen passes applied to a camera's image. Contract with the renderer:
/// - While live (enabled, on an active object) an effect is listed by
///   RenderSystem::ImageEffectsOf(camera) for the Camera on its own scene object, in the
///   order the effects became live.
/// - For such a camera the renderer draws the scene into an image of its own (plus the
///   textures Camera::depthTextureMode asks for), then calls OnRenderImage of each
///   listed effect in order on the frame thread, after the Render phase's simulation,
///   each effect's destination being the next one's source and the last one's the
///   screen (or the camera's target).
/// - OnRenderImage must write `destination` (through `blitter`); it may set material
///   properties first. It must not create or destroy objects.
/// A camera without effects is drawn straight to its target.
class ImageEffect : public Component {
  PLATFORM_OBJECT(ImageEffect)
 public:
  /// One frame of post-processing: read `source`, write `destination`.
  virtual void OnRenderImage(const RenderImage& source, const RenderImage& destination,
                             ImageBlitter& blitter) = 0;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
