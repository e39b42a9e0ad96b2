#pragma once
#include <string>

#include "platform/backend/PortraitView.h"
#include "platform/backend/gl/GlProgram.h"

namespace platform::gl {

/// Shows the finished picture on the page's canvas. The picture sits in an sRGB texture,
/// already encoded; WebGL2's canvas is a plain 8-bit buffer, and a blit (or a sample)
/// from an sRGB image decodes it to linear values, which would show it too dark. So a
/// pass reads the texels, encodes them again and writes them unchanged (to the last bit)
/// into the view's rectangle, between black bars. Frame thread, context current.
class CanvasPresenter {
 public:
  bool Init(std::string& error);
  ~CanvasPresenter();

  /// Draws `picture` (the view's size) into the default framebuffer of
  /// `bufferWidth` x `bufferHeight`, at `view`.
  void Present(GLuint picture, const ViewRect& view, int bufferWidth, int bufferHeight);

 private:
  Program _program;
  GLuint _quadArray = 0;
  GLuint _quadBuffer = 0;
};

}  // namespace platform::gl
