#pragma once
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/reflect/Reflect.h"

namespace platform {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

/// A light source; a directional light shines along its transform's forward.
class Light final : public Component {
  PLATFORM_OBJECT(Light)
 public:
  LightType type = LightType::Directional;
  Color color = Color::white;
  float intensity = 1;
  /// Reach of point and spot lights in world units.
  float range = 10;
  /// Full cone angle of spot lights in degrees.
  float spotAngle = 30;
  LightShadows shadows = LightShadows::None;

  /// Joins the render system's light list while live.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
