#pragma once
#include "platform/backend/gl/GlApi.h"

#include <string>
#include <unordered_set>

#include "platform/backend/DrawList.h"
#include "platform/backend/gl/FrameTargets.h"
#include "platform/backend/gl/GlProgram.h"
#include "platform/core/Log.h"
#include "platform/render/ImageEffect.h"

namespace platform::gl {

/// The renderer's side of image effects: runs the draw list's effects over the resolved
/// scene before the UI (see ImageEffect) and draws their blits. A blit picks its program
/// by the material's shader name:
/// - none (no material): a plain copy;
/// - kHeightFogShaderName: height fog from the material's `_Matrix_Inv_VP` (inverse
///   view-projection of the OpenGL clip convention), `_FogColor` (alpha: strength),
///   `_FogHeight` (below which the fog lies) and `_FogDensity` (per world unit), reading
///   the depth texture; a camera that does not ask for it gets a copy.
/// Any other shader is drawn as a copy. Each fault (unknown shader, fog without depth, an
/// image the frame did not lend) is reported once.
class ImageEffects final : public ImageBlitter {
 public:
  static constexpr const char* kHeightFogShaderName = "HeightFog";

  bool Init(Dialect dialect, std::string& error);
  ~ImageEffects() override;

  /// Runs the list's effects: the scene's colour (and depth) in, `targets`' resolved
  /// colour out. Returns the draw calls.
  int Draw(const DrawList& list, FrameTargets& targets);

  void Blit(const RenderImage& source, const RenderImage& destination,
            const Material* material) override;

 private:
  /// Whether `image` is one this frame lent its effects.
  bool Lent(const RenderImage& image) const;
  GLuint TextureOf(int image) const;
  GLuint FramebufferOf(int image) const;
  /// Whether a blit through `material` draws height fog (reporting why not, if it names
  /// a shader that is not drawn).
  bool UsesHeightFog(const Material* material);
  void SetHeightFog(const Material& material);
  /// Logs `message` at `level` the first time it comes.
  void ReportOnce(LogLevel level, const std::string& message);

  Program _copy;
  Program _heightFog;
  GLuint _quadArray = 0;
  GLuint _quadBuffer = 0;
  // Set for the length of one Draw.
  FrameTargets* _targets = nullptr;
  bool _depthTexture = false;
  int _calls = 0;
  std::unordered_set<std::string> _reported;
};

}  // namespace platform::gl
