#include "framework/camera/StatusCameraManager.h"

#include "platform/input/Screen.h"

namespace Managers {

bool IsPositionInMainCameraField(const platform::Vec3& worldPos) {
  const platform::Camera* camera = platform::Camera::main();
  if (!camera) return false;
  const platform::Vec3 screen = camera->WorldToScreenPoint(worldPos);
  // A perspective view has no image of its own plane: the projection reports such a
  // point (the camera's position too) at the screen centre with depth 0.
  if (!camera->orthographic() && screen.z == 0.0f) return false;
  return screen.x > 0 && screen.x < static_cast<float>(platform::Screen::width()) && screen.y > 0 &&
         screen.y < static_cast<float>(platform::Screen::height());
}

}  // namespace Managers
