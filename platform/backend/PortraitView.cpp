#include "platform/backend/PortraitView.h"

#include <algorithm>

namespace platform {

ViewRect PortraitView(int windowWidth, int windowHeight) {
  const int width = std::max(windowWidth, 1);
  const int height = std::max(windowHeight, 1);
  // Integer arithmetic, so a window of exactly 9:16 keeps every pixel.
  const int widest = std::max(height * 9 / 16, 1);
  if (width <= widest) return ViewRect{0, 0, width, height};
  return ViewRect{(width - widest) / 2, 0, widest, height};
}

}  // namespace platform
