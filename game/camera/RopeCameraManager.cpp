#include "game/camera/RopeCameraManager.h"

#include "framework/camera/CameraManager.h"
#include "framework/camera/StatusCameras.h"
#include "framework/core/ActionManager.h"
#include "game/camera/RopeParticleCam.h"

PLATFORM_REGISTER_TYPE(Utility::RopeCameraManager::VirtualCamera,
                       "Utility::RopeCameraManager::VirtualCamera") {
  using Entry = Utility::RopeCameraManager::VirtualCamera;
  type.Field("cameraStatus", &Entry::cameraStatus).Field("camera", &Entry::camera);
}

PLATFORM_REGISTER_TYPE(Utility::RopeCameraManager, "Utility::RopeCameraManager") {
  using Utility::RopeCameraManager;
  using namespace platform::reflect;
  type.Base<platform::Component>()
      .Field("ropeParticleCameras", &RopeCameraManager::ropeParticleCameras)
      .Field("currentParticleCameraIndex", &RopeCameraManager::currentParticleCameraIndex)
      .Field("virtualCameras", &RopeCameraManager::virtualCameras)
      .Field("brain", &RopeCameraManager::brain, kPublic)
      .Field("CurrentStatus", &RopeCameraManager::_currentStatus, kPrivate)
      .Field("MainCamera", &RopeCameraManager::_mainCamera, kPrivate);
}

namespace Utility {

void RopeCameraManager::Start() {
  _currentStatus = CameraStatus::StartCamera;
  SetCameraStatus(CameraStatus::StartCamera);
  _mainCamera = platform::Camera::main();
  if (_mainCamera) brain = _mainCamera->GetComponent<platform::CameraBrain>();
  if (Managers::ActionManager* hub = Managers::ActionManager::Instance()) {
    Subscribe(hub->OnGameStarted, [this] { SetCameraStatus(CameraStatus::InGameCamera_P0); });
    Subscribe(hub->OnGameWin, [this] { SetCameraStatus(CameraStatus::WinCamera); });
    Subscribe(hub->OnGameLost, [this] { SetCameraStatus(CameraStatus::LostCamera); });
    Subscribe(hub->OnNewLevelLoaded, [this] { SetCameraStatus(CameraStatus::StartCamera); });
  }
  for (const platform::Ref<RopeParticleCam>& particleCam : ropeParticleCameras) {
    if (particleCam) SetFollowTarget(particleCam->cameraStatus, particleCam->particleTracker.Get());
  }
}

void RopeCameraManager::Update() {
  if (currentParticleCameraIndex < 0 || ropeParticleCameras.empty()) return;
  const auto count = static_cast<std::int32_t>(ropeParticleCameras.size());
  if (RopeParticleCam* particleCam =
          ropeParticleCameras[currentParticleCameraIndex % count].Get()) {
    particleCam->Activate();
  }
}

void RopeCameraManager::SetCameraStatus(CameraStatus status) {
  Helpers::ApplyCameraStatus(virtualCameras, status, ACTIVE_VALUE, PASSIVE_VALUE);
  _currentStatus = status;
}

void RopeCameraManager::SetFollowTarget(CameraStatus status, platform::Transform* target) {
  Helpers::SetStatusFollowTarget(virtualCameras, status, target);
}

void RopeCameraManager::SetLookAtTarget(CameraStatus status, platform::Transform* target) {
  Helpers::SetStatusLookAtTarget(virtualCameras, status, target);
}

bool RopeCameraManager::IsPositionInCameraField(const platform::Vec3& worldPos) {
  return Managers::CameraManager::IsPositionInCameraField(worldPos);
}

}  // namespace Utility
