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
///
/// The material's shader is "HeightFog", which reads besides "_Matrix_Inv_VP":
/// - "_FogColor": the fog's colour; its alpha scales the fog's strength;
/// - "_FogHeight": the world height below which the fog lies, at full thickness from 0 down;
/// - "_FogDensity": how much fog one world unit of view through it gathers.
/// Without a camera or material the frame is copied unchanged.
class PostProcessHeightFog final : public platform::ImageEffect {
  PLATFORM_OBJECT(PostProcessHeightFog)
 public:
  platform::Ref<platform::Camera> camera;
  platform::Ref<platform::Material> material;

  void Start() override;
  void OnRenderImage(const platform::RenderImage& source, const platform::RenderImage& destination,
                     platform::ImageBlitter& blitter) override;
};
