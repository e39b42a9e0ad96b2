#pragma once
/// The one place the renderer learns which GL it is compiled against: desktop GL 3.3 core
/// through libepoxy, or WebGL2 (GLES 3.0) in the browser build. Everything else in this
/// folder includes this header instead of a GL header of its own.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
