#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Types.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Renderer.h"

namespace Game {

/// Draws the field where the avatar may walk: after every frame's updates it fits the
/// field's surface and its four kerbs to the world box of the walkable bounds (the
/// current field's FieldBounds, else `bounds`, as the avatar keeps to), so any authored
/// bounds are drawn as they are. The surface (a plane primitive, 10 units on a
/// side, under an unscaled parent) covers the box; each kerb (a unit cube, likewise) runs
/// along one edge just outside it, `kerbWidth` wide and `kerbHeight` high, the near and
/// far ones across the corners. The surface's texture is tiled once per `tileSize`
/// world units, through its renderer's own material. Nothing is moved while the box
/// stays the same, and a missing piece is skipped.
class FieldLook final : public platform::Component {
  PLATFORM_OBJECT(FieldLook)
 public:
  /// The walkable bounds when no field carries its own FieldBounds.
  platform::Ref<platform::BoxCollider> bounds;
  platform::Ref<platform::Transform> surface;
  platform::Ref<platform::Transform> kerbLeft;
  platform::Ref<platform::Transform> kerbRight;
  platform::Ref<platform::Transform> kerbNear;
  platform::Ref<platform::Transform> kerbFar;
  float kerbWidth = 0.3f;
  float kerbHeight = 0.12f;
  float tileSize = 6;

  /// The box it draws: the current field's FieldBounds box, else `bounds`; nullptr when
  /// neither exists.
  const platform::BoxCollider* DrawnBounds() const;
  /// The box last drawn (world space); zero size before the first fit.
  const platform::Bounds& DrawnBox() const { return _drawn; }

  void LateUpdate() override;

 private:
  void Fit(const platform::Bounds& box);

  platform::Bounds _drawn;
};

}  // namespace Game
