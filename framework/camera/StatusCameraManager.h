#pragma once
#include <vector>

#include "framework/core/ActionManager.h"
#include "framework/core/Singleton.h"
#include "platform/core/Transform.h"
#include "platform/math/Types.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/vcam/CameraBrain.h"
#include "platform/vcam/VirtualCamera.h"

namespace Managers {

/// One managed virtual camera and the status under which it is live.
template <class Status>
struct StatusCamera {
  PLATFORM_RECORD(StatusCamera)
  Status cameraStatus = Status::StartCamera;
  platform::Ref<platform::VirtualCamera> camera;
};

/// Whether `worldPos` projects strictly inside the screen with the scene's main camera;
/// for a perspective camera a point at or behind the near plane is never inside (an
/// orthographic camera's depth is not tested); false without a main camera.
bool IsPositionInMainCameraField(const platform::Vec3& worldPos);

/// What the framework's camera manager and the game's rope camera manager share, over
/// their own status enumerations (each with StartCamera): the cameras of the current
/// status get ACTIVE_VALUE as priority, all others PASSIVE_VALUE, and the camera brain
/// shows the live one of highest priority. Derived is the single-instance manager.
template <class Derived, class Status>
class StatusCameraManager : public Singleton<Derived> {
 public:
  using CameraStatus = Status;
  using VirtualCamera = StatusCamera<Status>;

  static constexpr int ACTIVE_VALUE = 10;
  static constexpr int PASSIVE_VALUE = 1;

  /// Every managed camera; several entries may share a status.
  std::vector<VirtualCamera> virtualCameras;
  /// The camera brain on the main camera, found at start.
  platform::Ref<platform::CameraBrain> brain;

  /// The status last set.
  Status CurrentStatus() const { return _currentStatus; }
  /// The scene's main camera, found at start (nullptr when there was none).
  platform::Camera* MainCamera() const { return _mainCamera.Get(); }

  /// Gives the cameras of `status` ACTIVE_VALUE and every other entry PASSIVE_VALUE,
  /// in array order (entries without a camera are skipped), then stores `status`.
  void SetCameraStatus(Status status) {
    for (const VirtualCamera& entry : virtualCameras) {
      if (entry.camera) {
        entry.camera->priority(entry.cameraStatus == status ? ACTIVE_VALUE : PASSIVE_VALUE);
      }
    }
    _currentStatus = status;
  }
  /// Sets the follow target of every camera of `status`.
  void SetFollowTarget(Status status, platform::Transform* target) {
    for (const VirtualCamera& entry : virtualCameras) {
      if (entry.camera && entry.cameraStatus == status) entry.camera->follow(target);
    }
  }
  /// Sets the look-at target of every camera of `status`.
  void SetLookAtTarget(Status status, platform::Transform* target) {
    for (const VirtualCamera& entry : virtualCameras) {
      if (entry.camera && entry.cameraStatus == status) entry.camera->lookAt(target);
    }
  }
  /// See IsPositionInMainCameraField.
  static bool IsPositionInCameraField(const platform::Vec3& worldPos) {
    return IsPositionInMainCameraField(worldPos);
  }

 protected:
  /// The managers' start: the start status, the main camera and its brain, then the
  /// hub's game events (found with Instance): play shows `inGame`, a win `win`, a loss
  /// `lost`, a new level the start status.
  void StartFollowingTheGame(Status inGame, Status win, Status lost) {
    _currentStatus = Status::StartCamera;
    SetCameraStatus(Status::StartCamera);
    _mainCamera = platform::Camera::main();
    if (_mainCamera) brain = _mainCamera->GetComponent<platform::CameraBrain>();
    ActionManager* hub = ActionManager::Instance();
    if (!hub) return;
    this->Subscribe(hub->OnGameStarted, [this, inGame] { SetCameraStatus(inGame); });
    this->Subscribe(hub->OnGameWin, [this, win] { SetCameraStatus(win); });
    this->Subscribe(hub->OnGameLost, [this, lost] { SetCameraStatus(lost); });
    this->Subscribe(hub->OnNewLevelLoaded, [this] { SetCameraStatus(Status::StartCamera); });
  }

  Status _currentStatus = Status::StartCamera;
  platform::Ref<platform::Camera> _mainCamera;
};

}  // namespace Managers
