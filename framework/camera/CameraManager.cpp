#include "framework/camera/CameraManager.h"

#include "framework/camera/StatusCameras.h"
#include "framework/core/ActionManager.h"
#include "platform/input/Screen.h"

PLATFORM_REGISTER_TYPE(Managers::CameraManager::VirtualCamera,
                       "Managers::CameraManager::VirtualCamera") {
  using Entry = Managers::CameraManager::VirtualCamera;
  type.Field("cameraStatus", &Entry::cameraStatus).Field("camera", &Entry::camera);
}

PLATFORM_REGISTER_TYPE(Managers::CameraManager, "Managers::CameraManager") {
  using Managers::CameraManager;
  using namespace platform::reflect;
  type.Base<platform::Component>()
      .Field("virtualCameras", &CameraManager::virtualCameras, kPublicAuthored)
      .Field("brain", &CameraManager::brain, kPublic)
      .Field("CurrentStatus", &CameraManager::_currentStatus, kPrivate)
      .Field("MainCamera", &CameraManager::_mainCamera, kPrivate);
}

namespace Managers {

void CameraManager::Start() {
  _currentStatus = CameraStatus::StartCamera;
  SetCameraStatus(CameraStatus::StartCamera);
  _mainCamera = platform::Camera::main();
  if (_mainCamera) brain = _mainCamera->GetComponent<platform::CameraBrain>();
  ActionManager* hub = ActionManager::Instance();
  if (!hub) return;
  Subscribe(hub->OnGameStarted, [this] { SetCameraStatus(CameraStatus::InGameCamera); });
  Subscribe(hub->OnGameWin, [this] { SetCameraStatus(CameraStatus::WinCamera); });
  Subscribe(hub->OnGameLost, [this] { SetCameraStatus(CameraStatus::LostCamera); });
  Subscribe(hub->OnNewLevelLoaded, [this] { SetCameraStatus(CameraStatus::StartCamera); });
}

void CameraManager::SetCameraStatus(CameraStatus status) {
  Helpers::ApplyCameraStatus(virtualCameras, status, ACTIVE_VALUE, PASSIVE_VALUE);
  _currentStatus = status;
}

void CameraManager::SetFollowTarget(CameraStatus status, platform::Transform* target) {
  Helpers::SetStatusFollowTarget(virtualCameras, status, target);
}

void CameraManager::SetLookAtTarget(CameraStatus status, platform::Transform* target) {
  Helpers::SetStatusLookAtTarget(virtualCameras, status, target);
}

bool CameraManager::IsPositionInCameraField(const platform::Vec3& worldPos) {
  const platform::Camera* camera = platform::Camera::main();
  if (!camera) return false;
  const platform::Vec3 screen = camera->WorldToScreenPoint(worldPos);
  return screen.x > 0 && screen.x < static_cast<float>(platform::Screen::width()) && screen.y > 0 &&
         screen.y < static_cast<float>(platform::Screen::height());
}

}  // namespace Managers
