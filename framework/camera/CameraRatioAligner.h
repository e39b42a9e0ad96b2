#pragma once
#include "framework/core/CoreManager.h"
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/vcam/VirtualCamera.h"

namespace Helpers {

/// On a virtual camera that follows and looks at one target: lets the camera follow
/// the target's sideways (x) movement only by `ratio`, by rewriting the x of the
/// camera's follow offset and aim offset every frame while the game runs. Set up
/// anew on every OnGameStarted.
class CameraRatioAligner final : public platform::Component {
  PLATFORM_OBJECT(CameraRatioAligner)
 public:
  /// Share of the target's sideways movement the camera follows (1 all, 0 none).
  float ratio = 1;
  /// The followed target (the camera's follow target, taken when the game starts).
  platform::Ref<platform::Transform> aim;

  /// Replaces the followed target; the reference x stays.
  void SetAim(platform::Transform* value) { aim = value; }

  void Start() override;
  void Update() override;

 private:
  /// Takes the camera, its offset components, the target and the reference x; a camera
  /// whose follow and look-at targets differ removes this component.
  void GameStarted();

  platform::Ref<platform::VirtualCamera> _camera;
  float _initialX = 0;
  platform::Ref<platform::CameraFollowOffset> _transposer;
  platform::Ref<platform::CameraAim> _composer;
  platform::Ref<Managers::CoreManager> _coreManager;
};

}  // namespace Helpers
