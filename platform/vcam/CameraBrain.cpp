/*
 * Moves the brain's own transform and Camera to match one live virtual camera, chosen anew on each
 * update. Cameras add themselves to a per-engine registry; the brain places them all, picks one,
 * and either copies its view or mixes it with the view captured when the pick last changed.
 * Elapsed time and duration alone decide whether a blend is running, so a cut is simply a blend of
 * zero length.
 */
#include "platform/vcam/CameraBrain.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/vcam/VirtualCamera.h"

namespace platform {

PLATFORM_REGISTER_TYPE(CameraBrain, "platform::CameraBrain") {
  type.Base<Component>()
      .Field("blendStyle", &CameraBrain::blendStyle)
      .Field("blendTime", &CameraBrain::blendTime)
      .Field("blendEase", &CameraBrain::blendEase)
      .Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}

VirtualCameraSystem& VirtualCameraSystem::Get() {
  return Engine::Current().GetSystem<VirtualCameraSystem>();
}
VirtualCameraSystem* VirtualCameraSystem::Find() {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->FindSystem<VirtualCameraSystem>() : nullptr;
}
void VirtualCameraSystem::Register(VirtualCamera& camera) {
  _cameras.push_back(&camera);
}
void VirtualCameraSystem::Unregister(VirtualCamera& camera) {
  std::erase(_cameras, &camera);
}

VirtualCamera* CameraBrain::Pick() const {
  VirtualCameraSystem* system = VirtualCameraSystem::Find();
  if (!system) return nullptr;
  VirtualCamera* best = nullptr;
  for (VirtualCamera* camera : system->cameras()) {
    // Stamps settle equal priorities whatever the list order: of two cameras at priority 10 with
    // stamps 3 and 5, the second wins.
    if (!best || camera->priority() > best->priority() ||
        (camera->priority() == best->priority() &&
         camera->activationStamp() > best->activationStamp())) {
      best = camera;
    }
  }
  return best;
}

void CameraBrain::Show(const Pose& pose) {
  transform()->SetPositionAndRotation(pose.position, pose.rotation);
  if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView(pose.fieldOfView);
}

void CameraBrain::LateUpdate() {
  ManualUpdate(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void CameraBrain::ManualUpdate(float delta) {
  if (VirtualCameraSystem* system = VirtualCameraSystem::Find()) {
    // Every camera is placed before the pick, so a newly chosen one already has this frame's pose.
    for (VirtualCamera* camera : system->cameras()) camera->UpdatePose();
  }
  VirtualCamera* next = Pick();
  // With no live camera the last view stays on screen and the blend state is left as it is.
  if (!next) return;
  if (next != _active.Get()) {
    // The first camera is shown at once; later changes blend from what is on screen.
    const bool cut = !_active || blendStyle == BlendStyle::Cut || blendTime <= 0;
    const Camera* camera = GetComponent<Camera>();
    _active = next;
    // Captured before Show overwrites the transform, so a change in mid-blend starts from the
    // mixed view and does not jump.
    _blendFrom = {transform()->position(), transform()->rotation(),
                  camera ? camera->fieldOfView() : 60.0f};
    _blendElapsed = 0;
    _blendDuration = cut ? 0 : blendTime;
  } else if (IsBlending()) {
    _blendElapsed += delta;
  }
  // Read again on each update, so a blend follows a target that is still moving.
  const Pose target{next->transform()->position(), next->transform()->rotation(),
                    next->fieldOfView()};
  if (!IsBlending()) {
    Show(target);
    return;
  }
  // The duration is above zero here, since a cut has already returned. With a blendTime of 2 and
  // 0.5 seconds elapsed, the ease receives 0.25.
  const float t = tween::Evaluate(blendEase, _blendElapsed / _blendDuration);
  Show({_blendFrom.position * (1.0f - t) + target.position * t,
        Slerp(_blendFrom.rotation, target.rotation, t),
        _blendFrom.fieldOfView + (target.fieldOfView - _blendFrom.fieldOfView) * t});
}

}  // namespace platform

PLATFORM_REGISTER_ENUM(platform::BlendStyle, "platform::BlendStyle",
                       {"Cut", platform::BlendStyle::Cut}, {"Ease", platform::BlendStyle::Ease});
