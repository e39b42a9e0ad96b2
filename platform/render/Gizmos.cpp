/*
 * Holds the overlay colour in a function-local static, which is built on first use.
 */
#include "platform/render/Gizmos.h"

namespace platform {
namespace {
Color& CurrentColor() {
  static Color current = Color::white;
  return current;
}
}  // namespace

Color Gizmos::color() {
  return CurrentColor();
}

void Gizmos::color(const Color& value) {
  CurrentColor() = value;
}

}  // namespace platform
