#include "framework/helpers/PostProcessHeightFog.h"

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/render/GraphicsDevice.h"

PLATFORM_REGISTER_TYPE(PostProcessHeightFog, "PostProcessHeightFog") {
  type.Base<platform::ImageEffect>()
      .Field("camera", &PostProcessHeightFog::camera)
      .Field("material", &PostProcessHeightFog::material);
}

void PostProcessHeightFog::Start() {
  if (platform::Camera* processed = camera.Get()) {
    processed->depthTextureMode(processed->depthTextureMode() | platform::DepthTextureMode::Depth);
  }
}

void PostProcessHeightFog::OnRenderImage(const platform::RenderImage& source,
                                         const platform::RenderImage& destination,
                                         platform::ImageBlitter& blitter) {
  platform::Camera* processed = camera.Get();
  platform::Material* fog = material.Get();
  // Without its camera or material the frame still reaches the screen, unchanged: the fog
  // must not draw from a matrix left over from another camera or never set.
  if (!processed || !fog) {
    blitter.Blit(source, destination, nullptr);
    return;
  }
  const platform::Mat4 projection =
      platform::GraphicsDevice::GetDeviceProjectionMatrix(processed->projectionMatrix(), true);
  fog->SetMatrix("_Matrix_Inv_VP", glm::inverse(projection * processed->worldToCameraMatrix()));
  blitter.Blit(source, destination, fog);
}
