/*
 * Copies the finished picture onto the page's canvas with one four-vertex strip. Init builds the
 * program before the quad, so a failed build leaves no quad to delete, and Present needs an Init
 * that succeeded. Present blackens the whole default framebuffer first and then narrows the
 * viewport, so texels land only in the view's rectangle.
 */
#include "platform/backend/web/CanvasPresenter.h"

namespace platform::gl {
namespace {

// Doubling takes corners at -0.5 and 0.5 to the clip-space edges -1 and 1, so the quad fills the
// viewport.
constexpr std::string_view kVertex = R"(
layout(location = 0) in vec2 aCorner;
void main() {
  gl_Position = vec4(aCorner * 2.0, 0.0, 1.0);
}
)";

// The exact sRGB curve, so that decoding then encoding an 8-bit value gives it back.
constexpr std::string_view kFragment = R"(
uniform sampler2D uPicture;
uniform ivec2 uOrigin;
layout(location = 0) out vec4 oColor;
vec3 Encode(vec3 linear) {
  vec3 low = linear * 12.92;
  vec3 high = 1.055 * pow(linear, vec3(1.0 / 2.4)) - 0.055;
  return mix(high, low, vec3(lessThanEqual(linear, vec3(0.0031308))));
}
void main() {
  vec4 texel = texelFetch(uPicture, ivec2(gl_FragCoord.xy) - uOrigin, 0);
  oColor = vec4(Encode(texel.rgb), 1.0);
}
)";

}  // namespace

bool CanvasPresenter::Init(std::string& error) {
  _program = Program::Build("canvas", kVertex, kFragment, Dialect::Es300, error);
  if (!_program.valid()) return false;
  MakeCornerQuad(_quadArray, _quadBuffer);
  glBindVertexArray(0);
  return true;
}

CanvasPresenter::~CanvasPresenter() {
  if (_quadBuffer) glDeleteBuffers(1, &_quadBuffer);
  if (_quadArray) glDeleteVertexArrays(1, &_quadArray);
}

void CanvasPresenter::Present(GLuint picture, const ViewRect& view, int bufferWidth,
                              int bufferHeight) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, bufferWidth, bufferHeight);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glViewport(view.x, view.y, view.width, view.height);
  glUseProgram(_program.id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, picture);
  glUniform1i(_program.Uniform("uPicture"), 0);
  // gl_FragCoord counts from the canvas's corner, so the shader subtracts the view's origin: with
  // view.x at 690, canvas column 690 reads texel column 0.
  glUniform2i(_program.Uniform("uOrigin"), view.x, view.y);
  glBindVertexArray(_quadArray);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
}

}  // namespace platform::gl
