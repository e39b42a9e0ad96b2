#pragma once
/// The one place the renderer learns which GL it is compiled against: desktop GL 3.3 core
/// through libepoxy, or WebGL2 (GLES 3.0) in the browser build. Everything else in this
/// folder includes this header instead of a GL header of its own.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace platform::gl {

/// Turns on sRGB encoding of writes to sRGB targets. Desktop GL needs asking; GLES 3.0
/// always encodes for an sRGB attachment, so there it is nothing to do.
inline void EnableSrgbWrites() {
#ifndef __EMSCRIPTEN__
  glEnable(GL_FRAMEBUFFER_SRGB);
#endif
}

}  // namespace platform::gl
