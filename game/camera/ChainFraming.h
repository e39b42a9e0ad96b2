#pragma once
#include "platform/core/Component.h"
#include "platform/math/Types.h"
#include "platform/reflect/Reflect.h"

namespace Utility {

/// Pulls the camera on its scene object back as the rope grows, so the whole rope and the
/// field around the avatar stay in view at every chain length: after every frame's
/// updates the object's local position eases towards its authored one times
/// 1 + `pullBackPerLength` × (chain length − 1, at least 0) of the upgrade manager, at `easeRate`
/// per second (a bought level grows the rope over about a second too). Without an
/// upgrade manager it keeps its authored position.
class ChainFraming final : public platform::Component {
  PLATFORM_OBJECT(ChainFraming)
 public:
  float pullBackPerLength = 0.35f;
  float easeRate = 3;

  /// The authored local position (taken at start).
  const platform::Vec3& AuthoredOffset() const { return _authored; }

  void Start() override;
  void LateUpdate() override;

 private:
  platform::Vec3 _authored{0.0f};
};

}  // namespace Utility
