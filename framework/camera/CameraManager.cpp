/*
 * Registers the manager, its statuses and its camera entries for reflection, and ties the statuses
 * to the game's phases. Start leaves the work to the shared base, which applies StartCamera first
 * and then subscribes to the hub, so later game events switch cameras by rewriting their
 * priorities.
 */
#include "framework/camera/CameraManager.h"

namespace {
using Status = Managers::CameraManager::CameraStatus;
}  // namespace

PLATFORM_REGISTER_ENUM(Status, "Managers::CameraManager::CameraStatus",
                       {"StartCamera", Status::StartCamera}, {"InGameCamera", Status::InGameCamera},
                       {"WinCamera", Status::WinCamera}, {"LostCamera", Status::LostCamera},
                       {"None", Status::None});

PLATFORM_REGISTER_TYPE(Managers::CameraManager::VirtualCamera,
                       "Managers::CameraManager::VirtualCamera") {
  using Entry = Managers::CameraManager::VirtualCamera;
  type.Field("cameraStatus", &Entry::cameraStatus).Field("camera", &Entry::camera);
}

PLATFORM_REGISTER_TYPE(Managers::CameraManager, "Managers::CameraManager") {
  using Managers::CameraManager;
  using namespace platform::reflect;
  // The last two fields are registered under names that differ from their members' names, so a
  // lookup must use these strings.
  type.Base<platform::Component>()
      .Field("virtualCameras", &CameraManager::virtualCameras, kPublicAuthored)
      .Field("brain", &CameraManager::brain, kPublic)
      .Field("CurrentStatus", &CameraManager::_currentStatus, kPrivate)
      .Field("MainCamera", &CameraManager::_mainCamera, kPrivate);
}

namespace Managers {

void CameraManager::Start() {
  StartFollowingTheGame(CameraStatus::InGameCamera, CameraStatus::WinCamera,
                        CameraStatus::LostCamera);
}

}  // namespace Managers
