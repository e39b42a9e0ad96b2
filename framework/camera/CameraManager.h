#pragma once
#include <cstdint>

#include "framework/camera/StatusCameraManager.h"
#include "platform/reflect/Reflect.h"

namespace Managers {

/// The statuses of CameraManager (CameraManager::CameraStatus), following the game's
/// phases.
enum class CameraManagerStatus : std::int32_t {
  StartCamera = 0,
  InGameCamera = 1,
  WinCamera = 2,
  LostCamera = 3,
  None = 4,
};

/// Chooses which authored virtual cameras film the scene by a status that follows the
/// game's phases (start, in game, win, lost); see StatusCameraManager. Follows the hub's
/// game events until destroyed.
class CameraManager final : public StatusCameraManager<CameraManager, CameraManagerStatus> {
  PLATFORM_OBJECT(CameraManager)
 public:
  void Start() override;
};

}  // namespace Managers
