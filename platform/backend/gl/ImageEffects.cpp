/*
 * Runs a chain of image effects over the resolved scene, with this class acting as the blitter
 * that draws their steps. Draw copies the scene into an effect image, lends three numbered images
 * to RunImageEffects and passes itself along. Blit checks the images it is given, maps their
 * numbers to GL objects and draws a quad with either the copy or the fog program. The target
 * pointer, depth flag and call count are set up by Draw for these blits, so a Blit outside Draw is
 * refused.
 */
#include "platform/backend/gl/ImageEffects.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/backend/FrameBuilder.h"
#include "platform/backend/ImageEffectChain.h"
#include "platform/backend/gl/Shaders.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"

namespace platform::gl {
namespace {

// The images lent to a frame's effects: the screen (the resolved colour, which the UI
// then draws over), then the effect images by index plus one.
constexpr int kScreenImage = 0;
// Subtracting one gives the effect image index: the scene is effect image 0, the spare is 1.
constexpr int kSceneImage = 1;
constexpr int kSpareImage = 2;

}  // namespace

// Must succeed before Draw. The quad is made last, so a failed program build leaves its handles at
// 0.
bool ImageEffects::Init(Dialect dialect, std::string& error) {
  _copy =
      Program::Build(kCopyShader.name, kCopyShader.vertex, kCopyShader.fragment, dialect, error);
  if (!_copy.valid()) return false;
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
  // Leaving early also avoids creating the effect images in frames that have no use for them.
  if (!list.hasCamera || list.imageEffects.empty()) return 0;
  const int width = targets.width();
  const int height = targets.height();
  // Needed before their framebuffers are asked for: a rebuild of the targets drops the images, and
  // this call makes them again at the current size.
  targets.EnsureEffectImages();
  // The scene is read from an image of its own, since the last effect writes the resolved
  // colour.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, targets.resolvedFramebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targets.effectFramebuffer(kSceneImage - 1));
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Set before the chain starts, since Lent, TextureOf and FramebufferOf read the targets through
  // this pointer.
  _targets = &targets;
  _depthTexture = list.depthTexture;
  _calls = 0;
  RunImageEffects(list.imageEffects,
                  EffectImages{.scene = {kSceneImage, width, height},
                               .spare = {kSpareImage, width, height},
                               .screen = {kScreenImage, width, height}},
                  *this);
  // Clearing the pointer makes Lent reject any image until the next Draw.
  _targets = nullptr;
  return _calls;
}

// The size must match as well as the number, so an image kept from before a resize is refused.
bool ImageEffects::Lent(const RenderImage& image) const {
  return _targets && image.id >= kScreenImage && image.id <= kSpareImage &&
         image.width == _targets->width() && image.height == _targets->height();
}

// Expects a number that Lent has accepted, since it checks neither the range nor the target
// pointer.
GLuint ImageEffects::TextureOf(int image) const {
  return image == kScreenImage ? _targets->resolvedColor() : _targets->effectTexture(image - 1);
}

GLuint ImageEffects::FramebufferOf(int image) const {
  // The screen maps to the overlay framebuffer, which has no depth attachment, so fog can sample
  // the resolved depth while writing the screen.
  return image == kScreenImage ? _targets->overlayFramebuffer()
                               : _targets->effectFramebuffer(image - 1);
}

void ImageEffects::Blit(const RenderImage& source, const RenderImage& destination,
                        const Material* material) {
  // Equal numbers are refused because the draw would sample the very texture it writes, which GL
  // leaves undefined.
  if (!Lent(source) || !Lent(destination) || source.id == destination.id) {
    ReportOnce(LogLevel::Error, "Renderer: an image effect's blit from image " +
                                    std::to_string(source.id) + " to image " +
                                    std::to_string(destination.id) +
                                    " is not between two images of this frame; not drawn");
    return;
  }
  // True only for a non-null material, which is why the dereference below holds.
  const bool fog = UsesHeightFog(material);
  const Program& program = fog ? _heightFog : _copy;
  glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(destination.id));
  glViewport(0, 0, destination.width, destination.height);
  glDisable(GL_DEPTH_TEST);
  // Without blending, the quad's output replaces what the destination held.
  glDisable(GL_BLEND);
  glUseProgram(program.id());
  if (fog) {
    // glUniform calls act on the program in use, so this has to follow glUseProgram.
    SetHeightFog(*material);
    // Depth goes to unit 1 because unit 0 carries the source colour. Unit 0 is selected last and
    // so stays active.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _targets->resolvedDepth());
    glUniform1i(program.Uniform("uDepth"), 1);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, TextureOf(source.id));
  glUniform1i(program.Uniform("uMainTex"), 0);
  glBindVertexArray(_quadArray);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
  // Counts drawn quads only; refused blits and the scene copy in Draw are left out.
  ++_calls;
}

// A null material asks for a plain copy and is not reported. The name is tested before the depth
// flag, so an unknown shader gets its own warning even when the camera has no depth texture.
bool ImageEffects::UsesHeightFog(const Material* material) {
  if (!material) return false;
  const std::string& shader = material->shaderName();
  if (shader != kHeightFogShaderName) {
    ReportOnce(LogLevel::Warning,
               "Renderer: no image effect shader " + shader + "; drawn as a copy");
    return false;
  }
  if (!_depthTexture) {
    ReportOnce(LogLevel::Warning, "Renderer: shader " + shader +
                                      " reads the depth texture, which the camera does not "
                                      "ask for (depthTextureMode); drawn as a copy");
    return false;
  }
  return true;
}

void ImageEffects::SetHeightFog(const Material& material) {
  // The matrix comes ready-made from the material rather than from the draw list. GL_FALSE fits
  // because glm stores matrices by column, as GL expects.
  glUniformMatrix4fv(_heightFog.Uniform("uInverseViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(material.GetMatrix("_Matrix_Inv_VP")));
  const Vec4 color = LinearColor(material.GetColor("_FogColor"));
  glUniform4fv(_heightFog.Uniform("uFogColor"), 1, glm::value_ptr(color));
  glUniform1f(_heightFog.Uniform("uFogHeight"), material.GetFloat("_FogHeight"));
  glUniform1f(_heightFog.Uniform("uFogDensity"), material.GetFloat("_FogDensity"));
}

void ImageEffects::ReportOnce(LogLevel level, const std::string& message) {
  // The full text is the key and is kept across frames, so two faults of one shader are logged
  // separately, while the same text at another level is not logged again.
  if (_reported.insert(message).second) Log::Write(level, message);
}

}  // namespace platform::gl
