#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// A box of four walls of thickness `wallDepth` around an inner space of `width` ×
/// `depth` (local x and z), `height` high from the object's origin, with an optional
/// floor below and ceiling above, built from primitive cubes that are children of it.
/// Authoring operations: the content tool calls OnValidate after an edit.
class HollowBox final : public platform::Component {
  PLATFORM_OBJECT(HollowBox)
 public:
  float width = 1;
  float depth = 1;
  float height = 1;
  float wallDepth = 0.2f;
  std::vector<platform::Ref<platform::Transform>> walls;
  platform::Ref<platform::SceneObject> ground;
  platform::Ref<platform::SceneObject> ceil;
  bool createGround = false;
  bool createCeil = false;

  /// With createGround and no floor yet: a cube child stored in `ground`.
  void CreateGroundObject();
  /// With createCeil and no ceiling yet: a cube child stored in `ceil`.
  void CreateCeilObject();
  /// Makes the four walls when they are missing (not four, or the first gone; walls
  /// left of an old set are destroyed at once), then lays out walls, floor and ceiling
  /// for the current sizes.
  void UpdateWalls();
  /// After an edit: the ceiling, then the floor, when asked for and missing; then the
  /// layout. Clearing a flag never removes an existing floor or ceiling.
  void OnValidate();

 private:
  platform::SceneObject* CreateChildCube(const char* name);
};

}  // namespace Helpers
