#pragma once
#include <cstdint>
#include <vector>

#include "framework/core/Singleton.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/vcam/CameraBrain.h"
#include "platform/vcam/VirtualCamera.h"

namespace Utility {

class RopeParticleCam;

/// The game's camera manager: like the framework's, it gives the virtual cameras of the
/// current status ACTIVE_VALUE and all others PASSIVE_VALUE, but with ten in-game slots,
/// each filmed by the cameras that follow one rope particle camera's tracker. Follows
/// the hub's game events (play uses InGameCamera_P0) until destroyed.
class RopeCameraManager final : public Managers::Singleton<RopeCameraManager> {
  PLATFORM_OBJECT(RopeCameraManager)
 public:
  enum class CameraStatus : std::int32_t {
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

  /// One managed virtual camera and the status under which it is live.
  struct VirtualCamera {
    PLATFORM_RECORD(VirtualCamera)
    CameraStatus cameraStatus = CameraStatus::StartCamera;
    platform::Ref<platform::VirtualCamera> camera;
  };

  static constexpr int ACTIVE_VALUE = 10;
  static constexpr int PASSIVE_VALUE = 1;

  /// The rope particle cameras of the scene; at start the cameras of each one's status
  /// are made to follow its tracker.
  std::vector<platform::Ref<RopeParticleCam>> ropeParticleCameras;
  /// When 0 or more, the rope particle camera (index modulo the list's count) activated
  /// every frame; -1 leaves the choice to the game's events.
  std::int32_t currentParticleCameraIndex = -1;
  /// Every managed camera; several entries may share a status.
  std::vector<VirtualCamera> virtualCameras;
  /// The camera brain on the main camera, found at start.
  platform::Ref<platform::CameraBrain> brain;

  /// The status last set.
  CameraStatus CurrentStatus() const { return _currentStatus; }
  /// The scene's main camera, found at start (nullptr when there was none).
  platform::Camera* MainCamera() const { return _mainCamera.Get(); }

  /// Gives the cameras of `status` ACTIVE_VALUE and every other entry PASSIVE_VALUE,
  /// in array order, then stores `status`.
  void SetCameraStatus(CameraStatus status);
  /// Sets the follow target of every camera of `status`.
  void SetFollowTarget(CameraStatus status, platform::Transform* target);
  /// Sets the look-at target of every camera of `status`.
  void SetLookAtTarget(CameraStatus status, platform::Transform* target);
  /// Whether `worldPos` projects strictly inside the screen with the main camera (the
  /// depth is not tested); false without a main camera.
  static bool IsPositionInCameraField(const platform::Vec3& worldPos);

  void Start() override;
  void Update() override;

 private:
  CameraStatus _currentStatus = CameraStatus::StartCamera;
  platform::Ref<platform::Camera> _mainCamera;
};

}  // namespace Utility
