/*
 * Holds back part of a virtual camera's sideways travel by shifting its offsets against the
 * target's movement. Start only finds the core manager and subscribes; the game start event then
 * collects the camera parts and the reference x, from which Update computes the shift each frame.
 */
#include "framework/camera/CameraRatioAligner.h"

#include "framework/core/ActionManager.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

PLATFORM_REGISTER_TYPE(Helpers::CameraRatioAligner, "Helpers::CameraRatioAligner") {
  using Helpers::CameraRatioAligner;
  using namespace platform::reflect;
  type.Base<platform::Component>()
      .Field("ratio", &CameraRatioAligner::ratio, kPublicAuthored)
      .Field("aim", &CameraRatioAligner::aim, kPublicAuthored)
      .Field("_camera", &CameraRatioAligner::_camera, kPrivate)
      .Field("_initialX", &CameraRatioAligner::_initialX, kPrivate)
      .Field("_transposer", &CameraRatioAligner::_transposer, kPrivate)
      .Field("_composer", &CameraRatioAligner::_composer, kPrivate)
      .Field("_coreManager", &CameraRatioAligner::_coreManager, kPrivate);
}

namespace Helpers {

void CameraRatioAligner::Start() {
  _coreManager = Managers::CoreManager::Request();
  if (Managers::ActionManager* hub = Managers::ActionManager::Instance()) {
    Subscribe(hub->OnGameStarted, [this] { GameStarted(); });
  }
}

void CameraRatioAligner::GameStarted() {
  _camera = GetComponent<platform::VirtualCamera>();
  if (!_camera) {
    platform::Log::Error("There is no virtual camera on " + sceneObject()->name());
    return;
  }
  // Two null targets also count as equal; aim is then null and Update does nothing.
  if (_camera->follow() != _camera->lookAt()) {
    platform::Log::Error("Camera follow and look at target must be equal");
    platform::Object::Destroy(this);
    return;
  }
  _transposer = _camera->body();
  _composer = _camera->aim();
  // Overwrites an authored target or one given to SetAim before the game started.
  aim = _camera->follow();
  if (aim) _initialX = aim->position().x;
}

void CameraRatioAligner::Update() {
  if (!_coreManager || !_coreManager->IsGameStarted() || !aim) return;
  const float dx = aim->position().x - _initialX;
  // With ratio 0.25 and a target moved by 4, the offset is -(4 - 1) = -3, so the camera follows by
  // 1.
  const float offset = -(dx - dx * ratio);
  if (_transposer) _transposer->followOffset.x = offset;
  if (_composer) _composer->trackedObjectOffset.x = offset;
}

}  // namespace Helpers
