#include "platform/render/GraphicsDevice.h"

namespace platform {
namespace {
ClipConvention g_convention = ClipConvention::OpenGL;
}  // namespace

ClipConvention GraphicsDevice::convention() {
  return g_convention;
}
void GraphicsDevice::convention(ClipConvention value) {
  g_convention = value;
}

Mat4 GraphicsDevice::GetDeviceProjectionMatrix(const Mat4& projection, bool renderIntoTexture) {
  if (g_convention == ClipConvention::OpenGL) return projection;
  // Depth from -1..1 to 0..1: z' = (z + w) / 2; the image flips when it lands in a
  // texture.
  Mat4 remap(1.0f);
  remap[2][2] = 0.5f;
  remap[3][2] = 0.5f;
  if (renderIntoTexture) remap[1][1] = -1.0f;
  return remap * projection;
}

}  // namespace platform
