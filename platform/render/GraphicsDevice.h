#pragma once
#include "platform/math/Types.h"

namespace platform {

/// How the graphics device expects clip space: the desktop backend's OpenGL keeps
/// depth in -1..1 and textures bottom-up; other devices take depth 0..1 and flip
/// images rendered into textures.
enum class ClipConvention { OpenGL, ZeroToOneFlipped };

class GraphicsDevice {
 public:
  /// The convention of the device in use (set by the backend; OpenGL headless).
  static ClipConvention convention();
  static void convention(ClipConvention value);
  /// `projection` (as Camera::projectionMatrix gives it) in the device's convention,
  /// for rendering to the screen or into a texture.
  static Mat4 GetDeviceProjectionMatrix(const Mat4& projection, bool renderIntoTexture);
};

}  // namespace platform
