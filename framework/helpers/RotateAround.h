#pragma once
#include "framework/core/UpdateMethod.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/Types.h"
#include "platform/reflect/Reflect.h"

namespace Core::HelperComponents {

/// Turns its object around `pivot` about `axis` at `speed` degrees per second, or with
/// `useLimits` swings it between limits.x and limits.y degrees about the world vertical
/// axis (at the speed's magnitude, whatever its sign), on the tick `_updateMethod` names.
/// A speed of 0 stops it.
class RotateAround final : public platform::Component {
  PLATFORM_OBJECT(RotateAround)
 public:
  Core::Enums::UpdateMethod _updateMethod = Core::Enums::UpdateMethod::Update;
  float speed = 100;
  platform::Vec3 axis{0, 0, 1};
  /// The point turned around; empty: this object's own transform.
  platform::Ref<platform::Transform> pivot;
  platform::Space space = platform::Space::Self;
  bool useLimits = false;
  platform::Vec2 limits{30, 180};

  float currentAngle() const { return _angle; }

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  void Tick(float dt);

  float _angle = 0;
  bool _increasing = true;
  platform::Vec3 _realAxis{0.0f};
};

}  // namespace Core::HelperComponents
