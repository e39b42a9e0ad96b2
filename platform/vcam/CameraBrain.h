#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineSystem.h"
#include "platform/math/Math.h"
#include "platform/reflect/Reflect.h"
#include "platform/tween/Ease.h"

namespace platform {

class Engine;
class VirtualCamera;
class Camera;

/// How the brain moves from one live camera to the next.
enum class BlendStyle { Cut = 0, Ease = 1 };

/// The live virtual cameras of one engine, in the order they became live.
class VirtualCameraSystem final : public EngineSystem {
 public:
  explicit VirtualCameraSystem(Engine&) {}
  static VirtualCameraSystem& Get();
  static VirtualCameraSystem* Find();
  static constexpr PhaseSet kPhases = 0;
  void OnPhase(FramePhase) override {}

  void Register(VirtualCamera& camera);
  void Unregister(VirtualCamera& camera);
  const std::vector<VirtualCamera*>& cameras() const { return _cameras; }
  std::uint64_t NextStamp() { return ++_stamp; }

 private:
  std::vector<VirtualCamera*> _cameras;
  std::uint64_t _stamp = 0;
};

/// Sits on the main camera and shows the virtual cameras. After the frame's late
/// updates have begun (in its own late update) it places every live virtual camera,
/// picks the live one of highest priority (the most recently made live among equals)
/// and copies its pose and field of view to its own transform and Camera. When the
/// pick changes it blends from the previous view over blendTime seconds with
/// blendEase (or cuts), in scaled time unless ignoreTimeScale.
class CameraBrain final : public Component {
  PLATFORM_OBJECT(CameraBrain)
 public:
  BlendStyle blendStyle = BlendStyle::Ease;
  float blendTime = 2;
  tween::Ease blendEase = tween::Ease::InOutSine;
  bool ignoreTimeScale = false;

  /// The camera shown (or being blended to); nullptr when none is live.
  VirtualCamera* ActiveVirtualCamera() const { return _active.Get(); }
  bool IsBlending() const { return _blendElapsed < _blendDuration; }

  void LateUpdate() override;
  /// Places and picks at once (what LateUpdate does), for code that must not wait.
  void ManualUpdate(float delta);

 private:
  struct Pose {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;
  };
  VirtualCamera* Pick() const;
  void Show(const Pose& pose);

  Ref<VirtualCamera> _active;
  Pose _blendFrom;
  float _blendElapsed = 0;
  float _blendDuration = 0;
};

}  // namespace platform
