#pragma once
#include "platform/backend/gl/GlApi.h"

#include <string>
#include <vector>

#include "platform/backend/gl/FontAtlas.h"
#include "platform/backend/gl/GlProgram.h"
#include "platform/backend/gl/TextureCache.h"
#include "platform/math/Bounds.h"
#include "platform/math/Types.h"

namespace platform {
class SceneObject;
class Image;
class Text;
}  // namespace platform

namespace platform::gl {

/// Draws the world labels, then the live UI canvases over the scene, lowest sorting order first and
/// each canvas in hierarchy order: images (colour, sprite), texts with their colour runs, buttons
/// with a pressed and a disabled look, sliders with their fill and handle. Quads are
/// gathered on the CPU and drawn in one call per run of the same texture. Frame thread,
/// context current.
class UiRenderer {
 public:
  /// Builds the program and loads `fontFile`; on failure `error` says why.
  bool Init(Dialect dialect, const std::string& fontFile, std::string& error);
  ~UiRenderer();

  /// Draws into the bound framebuffer of `width` x `height` pixels, which shows the
  /// engine's screen of `screen` pixels; returns the draw calls.
  int Draw(Vec2 screen, int width, int height);

 private:
  struct Vertex {
    Vec2 position;
    Vec2 uv;
    Vec4 color;
  };
  // A run of quads with one texture and mode (0 flat, 1 texture, 2 glyphs).
  struct Run {
    GLuint texture;
    int mode;
    std::size_t first;
    std::size_t count;
  };

  void Walk(const SceneObject& object);
  void AddImage(const Image& image, const Vec4& tint);
  void AddText(const Text& text);
  /// Lays `text` out in `box` (screen pixels) at `authored` pixels high.
  void AddText(const Text& text, const Rect& box, float authored);
  /// The live world labels' texts where the main camera sees their objects.
  void AddLabels();
  void AddSlider(const SceneObject& object);
  void AddQuad(const Rect& rect, const Vec4& uv, const Vec4& color, GLuint texture, int mode);

  Program _program;
  FontAtlas _font;
  GLuint _white = 0;
  GLuint _vertexArray = 0;
  GLuint _vertexBuffer = 0;
  GLuint _indexBuffer = 0;
  std::size_t _indexCapacity = 0;
  float _pixelsPerScreenPixel = 1;
  std::vector<Vertex> _vertices;
  std::vector<Run> _runs;
  TextureCache _sprites{"UI: sprite texture"};
};

}  // namespace platform::gl
