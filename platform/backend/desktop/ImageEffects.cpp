/*
 * Draws fog over the resolved scene colour by blending a full-screen quad per request. Init builds
 * the program and quad and has to succeed before Draw, which walks the draw list and hands known
 * effects to DrawHeightFog. That pass samples the resolved depth while it writes the resolved
 * colour, so the scene must already be resolved into the targets.
 */
#include "platform/backend/desktop/ImageEffects.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "platform/backend/FrameBuilder.h"
#include "platform/backend/desktop/Shaders.h"
#include "platform/core/Log.h"

namespace platform::gl {

bool ImageEffects::Init(Dialect dialect, std::string& error) {
  // The program comes first, so a failed build leaves both quad handles at 0 and the destructor
  // skips them.
  _heightFog = Program::Build(kHeightFogShader.name, kHeightFogShader.vertex,
                              kHeightFogShader.fragment, dialect, error);
  if (!_heightFog.valid()) return false;
  MakeCornerQuad(_quadArray, _quadBuffer);
  glBindVertexArray(0);
  return true;
}

ImageEffects::~ImageEffects() {
  if (_quadBuffer) glDeleteBuffers(1, &_quadBuffer);
  if (_quadArray) glDeleteVertexArrays(1, &_quadArray);
}

int ImageEffects::Draw(const DrawList& list, FrameTargets& targets) {
  // The fog needs the camera's matrices and position, so a list without a camera draws nothing.
  if (!list.hasCamera) return 0;
  int calls = 0;
  for (const ImageEffectRequest* request : list.imageEffects) {
    // DrawHeightFog dereferences the parameters, so a request without them is skipped and not
    // counted.
    if (!request->parameters) continue;
    if (request->effect == "HeightFog") {
      DrawHeightFog(list, *request, targets);
      // insert().second is true the first time a name is seen, which keeps the warning from
      // repeating on later frames.
      ++calls;
    } else if (_reportedUnknown.insert(request->effect).second) {
      Log::Warning("Renderer: unknown image effect " + request->effect + "; not drawn");
    }
  }
  return calls;
}

void ImageEffects::DrawHeightFog(const DrawList& list, const ImageEffectRequest& request,
                                 FrameTargets& targets) {
  const Material& parameters = *request.parameters;
  // The overlay framebuffer has no depth attachment; the depth texture sampled below is therefore
  // not part of the target being written.
  glBindFramebuffer(GL_FRAMEBUFFER, targets.overlayFramebuffer());
  glViewport(0, 0, targets.width(), targets.height());
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // A source alpha of 0.25 gives 0.25 of the fog colour plus 0.75 of what is already there, so
  // several requests layer in order.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(_heightFog.id());
  // Inverting projection * view gives the matrix from clip space back to world space.
  const Mat4 inverse = glm::inverse(list.projection * list.view);
  glUniformMatrix4fv(_heightFog.Uniform("uInverseViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(inverse));
  glUniform3fv(_heightFog.Uniform("uCameraPosition"), 1, glm::value_ptr(list.cameraPosition));
  const Vec4 color = LinearColor(parameters.GetColor("_FogColor"));
  glUniform4fv(_heightFog.Uniform("uFogColor"), 1, glm::value_ptr(color));
  glUniform1f(_heightFog.Uniform("uFogHeight"), parameters.GetFloat("_FogHeight"));
  glUniform1f(_heightFog.Uniform("uFogDensity"), parameters.GetFloat("_FogDensity"));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, targets.resolvedDepth());
  // Sampler value 0 matches GL_TEXTURE0, where the depth was bound.
  glUniform1i(_heightFog.Uniform("uDepth"), 0);
  glBindVertexArray(_quadArray);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace platform::gl
