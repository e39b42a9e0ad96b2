#pragma once
#include <cstdint>
#include <vector>

#include "framework/core/Singleton.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/vcam/CameraBrain.h"
#include "platform/vcam/VirtualCamera.h"

namespace Managers {

/// Chooses which authored virtual cameras film the scene by a status that follows the
/// game's phases (start, in game, win, lost): the cameras of the current status get
/// ACTIVE_VALUE as priority, all others PASSIVE_VALUE; the camera brain shows the live
/// one of highest priority. Follows the hub's game events until destroyed.
class CameraManager final : public Singleton<CameraManager> {
  PLATFORM_OBJECT(CameraManager)
 public:
  enum class CameraStatus : std::int32_t {
    StartCamera = 0,
    InGameCamera = 1,
    WinCamera = 2,
    LostCamera = 3,
    None = 4,
  };

  /// One managed virtual camera and the status under which it is live.
  struct VirtualCamera {
    PLATFORM_RECORD(VirtualCamera)
    CameraStatus cameraStatus = CameraStatus::StartCamera;
    platform::Ref<platform::VirtualCamera> camera;
  };

  static constexpr int ACTIVE_VALUE = 10;
  static constexpr int PASSIVE_VALUE = 1;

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

 private:
  CameraStatus _currentStatus = CameraStatus::StartCamera;
  platform::Ref<platform::Camera> _mainCamera;
};

}  // namespace Managers
