/*
 * Creates and frees the textures, renderbuffers and framebuffers a frame is drawn into. Ensure has
 * to run first, as it sets the size that the other methods use and rebuilds everything when size
 * or quality differs. With multisampling the scene goes to renderbuffers and Resolve copies it
 * into the resolved textures; without it the scene is drawn straight into those textures. The
 * effect images are left to EnsureEffectImages and disappear at the next rebuild.
 */
#include "platform/backend/gl/FrameTargets.h"

namespace platform::gl {
namespace {

// Allocates storage without contents and leaves the new texture bound, which lets a caller go on
// setting its parameters.
GLuint MakeTexture(GLenum internalFormat, GLenum format, GLenum type, int width, int height) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type,
               nullptr);
  // There are no mip levels, and GL's default minifying filter expects them; without this the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

}  // namespace

FrameTargets::~FrameTargets() {
  Release();
}

// Handles that are 0 were never made and are skipped, so this also works on a new object or after
// an earlier release.
void FrameTargets::Release() {
  const GLuint framebuffers[] = {_msaaFramebuffer, _resolved, _overlay, _shadowFramebuffer};
  for (GLuint framebuffer : framebuffers) {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
  }
  for (int i = 0; i < kEffectImages; ++i) {
    if (_effectFramebuffers[i]) glDeleteFramebuffers(1, &_effectFramebuffers[i]);
    if (_effectTextures[i]) glDeleteTextures(1, &_effectTextures[i]);
  }
  // Zeroing these is what makes EnsureEffectImages build new images at the new size.
  _effectFramebuffers = {};
  _effectTextures = {};
  const GLuint renderbuffers[] = {_msaaColor, _msaaDepth};
  for (GLuint renderbuffer : renderbuffers) {
    if (renderbuffer) glDeleteRenderbuffers(1, &renderbuffer);
  }
  const GLuint textures[] = {_resolvedColor, _resolvedDepth, _shadowMap};
  for (GLuint texture : textures) {
    if (texture) glDeleteTextures(1, &texture);
  }
  // sceneFramebuffer and Resolve test _msaaFramebuffer, so it must return to 0 when the next
  // quality has no multisampling.
  _msaaFramebuffer = _msaaColor = _msaaDepth = _resolved = _resolvedColor = _resolvedDepth =
      _overlay = _shadowFramebuffer = _shadowMap = 0;
}

void FrameTargets::Ensure(int width, int height, const RenderQuality& quality) {
  // Comparing the whole quality means a change of shadow map size or sample count alone also
  // rebuilds all targets.
  if (width == _width && height == _height && quality == _quality) return;
  Release();
  _width = width;
  _height = height;
  _quality = quality;

  _resolvedColor = MakeTexture(GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height);
  _resolvedDepth =
      MakeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, width, height);
  glGenFramebuffers(1, &_resolved);
  glBindFramebuffer(GL_FRAMEBUFFER, _resolved);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _resolvedColor, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _resolvedDepth, 0);
  // Shares the resolved colour but attaches no depth, so a pass can sample _resolvedDepth while
  // drawing here without reading from its own target.
  glGenFramebuffers(1, &_overlay);
  glBindFramebuffer(GL_FRAMEBUFFER, _overlay);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _resolvedColor, 0);

  // A sample count of 0 or 1 makes no multisampled buffers; _msaaFramebuffer stays 0 and
  // sceneFramebuffer falls back to _resolved.
  if (quality.msaaSamples > 1) {
    glGenRenderbuffers(1, &_msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, _msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, quality.msaaSamples, GL_SRGB8_ALPHA8, width,
                                     height);
    glGenRenderbuffers(1, &_msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, _msaaDepth);
    // The depth format equals that of _resolvedDepth, which the depth blit in Resolve requires.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, quality.msaaSamples, GL_DEPTH_COMPONENT24,
                                     width, height);
    glGenFramebuffers(1, &_msaaFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _msaaFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _msaaDepth);
  }

  const int side = quality.shadowMapSize;
  _shadowMap = MakeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, side, side);
  // The shadow map is still bound from MakeTexture, so these calls replace its nearest filtering.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // With comparison on, a lookup returns the result of "reference <= stored depth" rather than the
  // depth itself. OpenGL ES 3.0 also needs it for linear filtering of a depth texture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &_shadowFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowMap, 0);
  const GLenum none = GL_NONE;
  // This framebuffer has depth only, and desktop GL 3.3 treats it as incomplete while a draw or
  // read buffer names a missing colour attachment. The setting belongs to the bound framebuffer,
  // so the others keep theirs.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FrameTargets::EnsureEffectImages() {
  // The images are made together, so the first handle stands for both.
  if (_effectFramebuffers[0]) return;
  for (int i = 0; i < kEffectImages; ++i) {
    _effectTextures[i] = MakeTexture(GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, _width, _height);
    glGenFramebuffers(1, &_effectFramebuffers[i]);
    glBindFramebuffer(GL_FRAMEBUFFER, _effectFramebuffers[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _effectTextures[i],
                           0);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Leaves the read and draw bindings on different framebuffers; the next pass has to bind its own
// target.
void FrameTargets::Resolve() {
  if (!_msaaFramebuffer) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _msaaFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolved);
  // Source and destination rectangles are identical, as a multisample resolve requires in OpenGL
  // ES 3.0. The depth copy must use nearest filtering.
  glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

}  // namespace platform::gl
