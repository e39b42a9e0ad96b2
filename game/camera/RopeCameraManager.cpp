/*
 * Registers the rope camera manager with its statuses and connects the rope particle cameras to
 * it. Start makes the cameras of each status follow their tracker; after that the game's events
 * choose the status. A currentParticleCameraIndex of 0 or more takes over that choice by
 * activating one rope particle camera each frame, which calls back into this manager to set
 * targets and status.
 */
#include "game/camera/RopeCameraManager.h"

#include "game/camera/RopeParticleCam.h"

namespace {
using Status = Utility::RopeCameraManager::CameraStatus;
}  // namespace

PLATFORM_REGISTER_ENUM(
    Status, "Utility::RopeCameraManager::CameraStatus", {"StartCamera", Status::StartCamera},
    {"WinCamera", Status::WinCamera}, {"LostCamera", Status::LostCamera},
    {"InGameCamera_P0", Status::InGameCamera_P0}, {"InGameCamera_P1", Status::InGameCamera_P1},
    {"InGameCamera_P2", Status::InGameCamera_P2}, {"InGameCamera_P3", Status::InGameCamera_P3},
    {"InGameCamera_P4", Status::InGameCamera_P4}, {"InGameCamera_P5", Status::InGameCamera_P5},
    {"InGameCamera_P6", Status::InGameCamera_P6}, {"InGameCamera_P7", Status::InGameCamera_P7},
    {"InGameCamera_P8", Status::InGameCamera_P8}, {"InGameCamera_P9", Status::InGameCamera_P9},
    {"None", Status::None});

PLATFORM_REGISTER_TYPE(Utility::RopeCameraManager::VirtualCamera,
                       "Utility::RopeCameraManager::VirtualCamera") {
  using Entry = Utility::RopeCameraManager::VirtualCamera;
  type.Field("cameraStatus", &Entry::cameraStatus).Field("camera", &Entry::camera);
}

PLATFORM_REGISTER_TYPE(Utility::RopeCameraManager, "Utility::RopeCameraManager") {
  using Utility::RopeCameraManager;
  using namespace platform::reflect;
  // Component is named as the base, so the fields inherited from StatusCameraManager, such as
  // virtualCameras and brain, are listed here.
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
  StartFollowingTheGame(CameraStatus::InGameCamera_P0, CameraStatus::WinCamera,
                        CameraStatus::LostCamera);
  for (const platform::Ref<RopeParticleCam>& particleCam : ropeParticleCameras) {
    if (particleCam) SetFollowTarget(particleCam->cameraStatus, particleCam->particleTracker.Get());
  }
}

void RopeCameraManager::Update() {
  // The empty check also keeps the modulo below from dividing by zero.
  if (currentParticleCameraIndex < 0 || ropeParticleCameras.empty()) return;
  const auto count = static_cast<std::int32_t>(ropeParticleCameras.size());
  // Wraps around the list: with 3 cameras, index 4 gives 4 % 3 = 1, the second one.
  if (RopeParticleCam* particleCam =
          ropeParticleCameras[currentParticleCameraIndex % count].Get()) {
    particleCam->Activate();
  }
}

}  // namespace Utility
