#pragma once
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Camera.h"

namespace Core::UI {

/// Turns its scene object every frame so that its forward axis points at the main
/// camera (world up as the up hint). At the camera's own position it keeps its
/// rotation.
class Billboard final : public platform::Component {
  PLATFORM_OBJECT(Billboard)
 public:
  /// The camera faced; the main camera, taken again whenever it is missing.
  platform::Ref<platform::Camera> main;

  void Update() override;
};

}  // namespace Core::UI
