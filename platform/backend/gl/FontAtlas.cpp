/*
 * Bakes a font's glyphs once at a fixed pixel height and answers layout queries by scaling those
 * numbers. Load fills the texture, the vertical metrics and the glyph table, and must succeed
 * before Advance or Glyph is called, since both index that table through Find. DecodeUtf8 stands
 * apart from the atlas and yields code points of the kind those methods take.
 */
#include "platform/backend/gl/FontAtlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <fstream>
#include <iterator>

namespace platform::gl {
namespace {

constexpr std::uint32_t kFirst = 32;
constexpr std::uint32_t kLast = 255;

}  // namespace

FontAtlas::~FontAtlas() {
  if (_texture) glDeleteTextures(1, &_texture);
}

bool FontAtlas::Load(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened reads as empty, so the check below covers it together with data
  // that is not a usable font.
  const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  stbtt_fontinfo info;
  if (data.empty() || !stbtt_InitFont(&info, data.data(), 0)) {
    error = "cannot read the font " + file;
    return false;
  }
  std::vector<unsigned char> pixels(static_cast<std::size_t>(_side * _side));
  // 255 - 32 + 1 = 224 slots; slot 0 holds code point 32, the offset Find subtracts.
  std::vector<stbtt_packedchar> packed(kLast - kFirst + 1);
  stbtt_pack_context pack;
  // Padding keeps mip levels from bleeding neighbours into each other.
  stbtt_PackBegin(&pack, pixels.data(), _side, _side, 0, 4, nullptr);
  stbtt_PackFontRange(&pack, data.data(), 0, kBakeSize, static_cast<int>(kFirst),
                      static_cast<int>(packed.size()), packed.data());
  stbtt_PackEnd(&pack);

  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  _ascent = static_cast<float>(ascent) * scale;
  // The descent is normally negative in stb_truetype, so subtracting it adds the depth below the
  // baseline.
  _lineHeight = static_cast<float>(ascent - descent + lineGap) * scale;
  _glyphs.clear();
  for (const stbtt_packedchar& glyph : packed) {
    _glyphs.push_back(Baked{static_cast<float>(glyph.x0), static_cast<float>(glyph.y0),
                            static_cast<float>(glyph.x1), static_cast<float>(glyph.y1), glyph.xoff,
                            glyph.yoff, glyph.xoff2, glyph.yoff2, glyph.xadvance});
  }

  glGenTextures(1, &_texture);
  glBindTexture(GL_TEXTURE_2D, _texture);
  // Rows are single bytes without padding. Alignment 1 fits any side length, and the GL default of
  // 4 is put back afterwards for other uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _side, _side, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

const FontAtlas::Baked& FontAtlas::Find(std::uint32_t codepoint) const {
  // The replacement lies inside the baked range, so the index stays valid for any code point: 233
  // reads slot 201, while 8364 reads the slot of '?', 31.
  if (codepoint < kFirst || codepoint > kLast) codepoint = '?';
  return _glyphs[codepoint - kFirst];
}

float FontAtlas::Advance(std::uint32_t codepoint, float size) const {
  return Find(codepoint).advance * size / kBakeSize;
}

// The quad scales with the size but the atlas coordinates do not. At size 32 the scale is 0.5, so
// a pen at 10 and an xoff of 4 put the left edge at 12, while an x0 of 256 in the 1024 atlas stays
// at u = 0.25.
GlyphQuad FontAtlas::Glyph(std::uint32_t codepoint, float size, float penX) const {
  const Baked& glyph = Find(codepoint);
  const float scale = size / kBakeSize;
  const float side = static_cast<float>(_side);
  return GlyphQuad{penX + glyph.xoff * scale, glyph.yoff * scale, penX + glyph.xoff2 * scale,
                   glyph.yoff2 * scale,       glyph.x0 / side,    glyph.y0 / side,
                   glyph.x1 / side,           glyph.y1 / side};
}

std::vector<std::uint32_t> DecodeUtf8(std::string_view text) {
  std::vector<std::uint32_t> out;
  // Each step consumes at least one byte and emits one code point, so the byte count is an upper
  // bound.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The leading bits give the sequence length; 0 marks a byte that cannot start one, such as a
    // stray continuation byte.
    int length = byte < 0x80           ? 1
                 : (byte >> 5) == 0x6  ? 2
                 : (byte >> 4) == 0xE  ? 3
                 : (byte >> 3) == 0x1E ? 4
                                       : 0;
    // A sequence cut off by the end of the text fails here before its missing bytes are read. E2
    // 82 at the end gives two '?', one per byte.
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
      out.push_back('?');
      ++i;
      continue;
    }
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. C3 A9 gives 3, then 3 * 64 + 41 = 233.
    std::uint32_t codepoint = length == 1 ? byte : byte & (0x7F >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) valid = false;
      codepoint = (codepoint << 6) | (next & 0x3F);
    }
    out.push_back(valid ? codepoint : '?');
    // After a broken sequence only the lead byte is skipped, so the byte that broke it is decoded
    // on its own: C3 41 gives '?' and then 'A'.
    i += valid ? static_cast<std::size_t>(length) : 1;
  }
  return out;
}

}  // namespace platform::gl
