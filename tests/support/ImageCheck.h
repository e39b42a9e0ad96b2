#pragma once
#include <stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::testutil {

/// An RGBA8 picture, rows from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  const std::uint8_t* At(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)) *
                 4];
  }
};

inline Picture LoadPng(const std::filesystem::path& file) {
  Picture picture;
  int channels = 0;
  stbi_set_flip_vertically_on_load(0);
  unsigned char* pixels =
      stbi_load(file.string().c_str(), &picture.width, &picture.height, &channels, 4);
  if (!pixels) return {};
  picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(picture.width) *
                                           static_cast<std::size_t>(picture.height) * 4);
  stbi_image_free(pixels);
  return picture;
}

/// How far two pictures of one size are apart: the share of pixels whose largest
/// channel difference exceeds `threshold`. Small driver differences (rounding, sample
/// placement at edges) stay under a few percent at a threshold of 24.
inline double DifferingShare(const Picture& a, const Picture& b, int threshold = 24) {
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 1.0;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    int worst = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      worst = std::max(worst, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
    }
    if (worst > threshold) ++differing;
  }
  return static_cast<double>(differing) / static_cast<double>(a.rgba.size() / 4);
}

/// The number of pixels in the rectangle (x, y from the top left) whose colour is more
/// than `threshold` away from `background` in some channel.
inline int PixelsUnlike(const Picture& picture, int x0, int y0, int x1, int y1,
                        const std::uint8_t* background, int threshold = 40) {
  int count = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, picture.height); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x) {
      const std::uint8_t* p = picture.At(x, y);
      for (int c = 0; c < 3; ++c) {
        if (std::abs(int(p[c]) - int(background[c])) > threshold) {
          ++count;
          break;
        }
      }
    }
  }
  return count;
}

}  // namespace platform::testutil
