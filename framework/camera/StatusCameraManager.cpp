#include "framework/camera/StatusCameraManager.h"

#include "platform/input/Screen.h"

namespace Managers {

bool IsPositionInMainCameraField(const platform::Vec3& worldPos) {
  const platform::Camera* camera = platform::Camera::main();
  if (!camera) return false;
  const platform::Vec3 screen = camera->WorldToScreenPoint(worldPos);
  // A perspective view shows nothing at or behind its near plane; its own position,
  // after rounding in a rotated pose, may come out a hair in front of it, and a point
  // behind it projects mirrored into the rectangle.
  if (!camera->orthographic() && !(screen.z > camera->nearClipPlane())) return false;
  return screen.x > 0 && screen.x < static_cast<float>(platform::Screen::width()) && screen.y > 0 &&
         screen.y < static_cast<float>(platform::Screen::height());
}

}  // namespace Managers
