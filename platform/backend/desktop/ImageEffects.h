#pragma once
#include <epoxy/gl.h>

#include <string>
#include <unordered_set>

#include "platform/backend/DrawList.h"
#include "platform/backend/desktop/FrameTargets.h"
#include "platform/backend/desktop/GlProgram.h"

namespace platform::gl {

/// The full-screen passes the render data asks for, drawn over the resolved scene
/// before the UI, in request order. Known effects:
/// - "HeightFog": colour `_FogColor` (alpha: strength), height `_FogHeight` below which
///   the fog lies, density `_FogDensity` per world unit.
/// An unknown effect is reported once as a warning and drawn as nothing.
class ImageEffects {
 public:
  bool Init(Dialect dialect, std::string& error);
  ~ImageEffects();

  /// Draws the list's effects into `targets`; returns the draw calls.
  int Draw(const DrawList& list, FrameTargets& targets);

 private:
  void DrawHeightFog(const DrawList& list, const ImageEffectRequest& request,
                     FrameTargets& targets);

  Program _heightFog;
  GLuint _quadArray = 0;
  GLuint _quadBuffer = 0;
  std::unordered_set<std::string> _reportedUnknown;
};

}  // namespace platform::gl
