#pragma once
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/Material.h"

/// Full-screen height fog: at start it adds the depth texture to what `camera`
/// renders; for each frame of post-processing it sets the inverse of the device
/// projection (for rendering into a texture) times the view matrix on `material` as
/// "_Matrix_Inv_VP" and draws the frame through `material`, whose shader rebuilds each
/// pixel's world position from depth. Put it on the camera's scene object.
class PostProcessHeightFog final : public platform::ImageEffect {
  PLATFORM_OBJECT(PostProcessHeightFog)
 public:
  platform::Ref<platform::Camera> camera;
  platform::Ref<platform::Material> material;

  void Start() override;
  void OnRenderImage(const platform::RenderImage& source, const platform::RenderImage& destination,
                     platform::ImageBlitter& blitter) override;
};
