#pragma once
#include <cstdint>
#include <vector>

#include "framework/camera/StatusCameraManager.h"
#include "platform/reflect/Reflect.h"

namespace Utility {

class RopeParticleCam;

/// The statuses of RopeCameraManager (RopeCameraManager::CameraStatus): start, win and
/// lost, and ten in-game slots.
enum class RopeCameraStatus : std::int32_t {
  StartCamera = 0,
  WinCamera = 1,
  LostCamera = 2,
  InGameCamera_P0 = 3,
  InGameCamera_P1 = 4,
  InGameCamera_P2 = 5,
  InGameCamera_P3 = 6,
  InGameCamera_P4 = 7,
  InGameCamera_P5 = 8,
  InGameCamera_P6 = 9,
  InGameCamera_P7 = 10,
  InGameCamera_P8 = 11,
  InGameCamera_P9 = 12,
  None = 13,
};

/// The game's camera manager: the framework's rules (see Managers::StatusCameraManager)
/// over ten in-game slots, each filmed by the cameras that follow one rope particle
/// camera's tracker. Follows the hub's game events (play uses InGameCamera_P0) until
/// destroyed.
class RopeCameraManager final
    : public Managers::StatusCameraManager<RopeCameraManager, RopeCameraStatus> {
  PLATFORM_OBJECT(RopeCameraManager)
 public:
  /// The rope particle cameras of the scene; at start the cameras of each one's status
  /// are made to follow its tracker.
  std::vector<platform::Ref<RopeParticleCam>> ropeParticleCameras;
  /// When 0 or more, the rope particle camera (index modulo the list's count) activated
  /// every frame; -1 leaves the choice to the game's events.
  std::int32_t currentParticleCameraIndex = -1;

  void Start() override;
  void Update() override;
};

}  // namespace Utility
