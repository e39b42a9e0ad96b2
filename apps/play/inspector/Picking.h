#pragma once
#include "platform/core/SceneObject.h"
#include "platform/math/Types.h"

namespace inspector {

/// The scene object under the screen point `screen` (engine screen pixels) as the main
/// camera sees it: the nearest collider whose world bounds the ray through the point
/// enters (triggers left out), else the nearest renderer whose bounding sphere it
/// enters; nullptr when nothing is under the point or there is no main camera.
platform::SceneObject* PickAt(const platform::Vec2& screen);

/// Where the ray from `origin` along the unit `direction` enters the box from `low` to
/// `high` (0 when it starts inside); a negative value when it misses.
float RayEntersBox(const platform::Vec3& origin, const platform::Vec3& direction,
                   const platform::Vec3& low, const platform::Vec3& high);
/// Where the ray enters the sphere; a negative value when it misses.
float RayEntersSphere(const platform::Vec3& origin, const platform::Vec3& direction,
                      const platform::Vec3& center, float radius);

}  // namespace inspector
