/*
 * Swaps the global gizmo colour for the lifetime of a scope; the _open flag makes the restore
 * happen once.
 */
#include "framework/helpers/ColorScope.h"

#include "platform/render/Gizmos.h"

namespace Helpers {
namespace {
constexpr float kZeroColour = 1e-10f;
}  // namespace

ColorScope::ColorScope(const platform::Color& color) : oldColor(platform::Gizmos::color()) {
  const float squared =
      color.r * color.r + color.g * color.g + color.b * color.b + color.a * color.a;
  // Alpha counts too, so opaque black is still applied.
  if (squared >= kZeroColour) platform::Gizmos::color(color);
}

ColorScope::~ColorScope() {
  Dispose();
}

void ColorScope::Dispose() {
  if (!_open) return;
  _open = false;
  platform::Gizmos::color(oldColor);
}

}  // namespace Helpers
