#pragma once
#include "platform/backend/gl/GlApi.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gl {

/// One glyph placed for drawing: its quad in pixels (y down from the pen's baseline) and
/// its place in the atlas (0..1).
struct GlyphQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};

/// A font baked into a coverage texture (Latin-1), mipmapped so that every UI size from
/// the statistics overlay to the HUD reads cleanly. Frame thread, context current.
class FontAtlas {
 public:
  /// The pixel height glyphs are baked at; sizes are scaled from it.
  static constexpr float kBakeSize = 64.0f;

  ~FontAtlas();
  /// Loads the TrueType file and bakes it; on failure `error` names the file.
  bool Load(const std::string& file, std::string& error);

  GLuint texture() const { return _texture; }
  /// Distance between baselines at `size` pixels.
  float LineHeight(float size) const { return _lineHeight * size / kBakeSize; }
  /// Height of the tallest letters above the baseline at `size` pixels.
  float Ascent(float size) const { return _ascent * size / kBakeSize; }
  /// Advance of `codepoint` at `size` pixels (unknown characters advance like '?').
  float Advance(std::uint32_t codepoint, float size) const;
  /// The glyph of `codepoint` at `size` with the pen at (penX, baseline y 0).
  GlyphQuad Glyph(std::uint32_t codepoint, float size, float penX) const;

 private:
  struct Baked {
    float x0, y0, x1, y1;  // atlas pixels
    float xoff, yoff, xoff2, yoff2, advance;
  };
  const Baked& Find(std::uint32_t codepoint) const;

  GLuint _texture = 0;
  int _side = 1024;
  float _ascent = 0;
  float _lineHeight = 0;
  std::vector<Baked> _glyphs;  // codepoints 32..255
};

/// Splits UTF-8 `text` into code points (bad bytes become '?').
std::vector<std::uint32_t> DecodeUtf8(std::string_view text);

}  // namespace platform::gl
