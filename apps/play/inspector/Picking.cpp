/*
 * Turns a screen point into the scene object under it by casting a ray from the main camera
 * against rough volumes rather than triangles. Colliders are tested first, and renderers only when
 * no collider is hit, so a collider wins even over a closer mesh that has none. Both ray tests
 * answer with a distance along the ray, 0 when it starts inside and negative on a miss, which lets
 * PickAt keep the smallest non-negative one.
 */
#include "apps/play/inspector/Picking.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/math/Bounds.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace inspector {

using platform::Vec3;

// Intersects the ray's stretches between the box's opposite faces, axis by axis; it hits while the
// shared stretch is not empty. From the origin along +x, a box from (2, -1, -1) to (4, 1, 1) gives
// enter 2 and leave 4, so 2.
float RayEntersBox(const Vec3& origin, const Vec3& direction, const Vec3& low, const Vec3& high) {
  float enter = 0.0f;
  float leave = std::numeric_limits<float>::max();
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to these two faces never crosses them, so only its start decides; dividing by
    // the tiny component could give infinity or NaN.
    if (std::abs(direction[axis]) < 1e-8f) {
      if (origin[axis] < low[axis] || origin[axis] > high[axis]) return -1.0f;
      continue;
    }
    float near = (low[axis] - origin[axis]) / direction[axis];
    float far = (high[axis] - origin[axis]) / direction[axis];
    // A negative direction meets the high face first.
    if (near > far) std::swap(near, far);
    enter = std::max(enter, near);
    leave = std::min(leave, far);
    // Since enter starts at 0, this also rejects a box wholly behind the origin.
    if (enter > leave) return -1.0f;
  }
  return enter;
}

// Needs a unit direction, as `along` is used as a distance. A centre 5 straight ahead with radius
// 2 gives offAxis 0 and half 2, so 3.
float RayEntersSphere(const Vec3& origin, const Vec3& direction, const Vec3& center, float radius) {
  const Vec3 toCenter = center - origin;
  const float along = glm::dot(toCenter, direction);
  const float offAxis = glm::dot(toCenter, toCenter) - along * along;
  const float radiusSquared = radius * radius;
  if (offAxis > radiusSquared) return -1.0f;
  const float half = std::sqrt(radiusSquared - offAxis);
  if (along + half < 0.0f) return -1.0f;
  return std::max(0.0f, along - half);
}

platform::SceneObject* PickAt(const platform::Vec2& screen) {
  platform::Camera* camera = platform::Camera::main();
  if (!camera) return nullptr;
  const platform::Ray ray = camera->ScreenPointToRay(screen);
  const float reach = camera->farClipPlane();
  platform::Engine& engine = platform::Engine::Current();

  platform::SceneObject* best = nullptr;
  float nearest = std::numeric_limits<float>::max();
  // Ordering the corners per axis keeps the box valid when the ray runs towards negative
  // coordinates. It holds far more than the ray itself, hence the exact test on each collider.
  platform::Bounds along = platform::Bounds::FromMinMax(glm::min(ray.origin, ray.GetPoint(reach)),
                                                        glm::max(ray.origin, ray.GetPoint(reach)));
  engine.GetSystem<platform::PhysicsWorld>().QueryColliders(
      along, [&](platform::Collider& collider) {
        if (collider.isTrigger()) return;
        const platform::Bounds box = collider.bounds();
        const float at = RayEntersBox(ray.origin, ray.direction, box.min(), box.max());
        if (at >= 0.0f && at < nearest) {
          nearest = at;
          best = collider.sceneObject();
        }
      });
  if (best) return best;

  for (platform::Renderer* renderer : engine.GetSystem<platform::RenderSystem>().renderers()) {
    auto* filter = renderer->sceneObject()->GetComponent<platform::MeshFilter>();
    platform::Mesh* mesh = filter ? filter->mesh.Get() : nullptr;
    if (!mesh || !renderer->enabled()) continue;
    const platform::Bounds bounds = mesh->bounds();
    const platform::Mat4& model = renderer->transform()->localToWorldMatrix();
    // The longest axis sizes the sphere, so a mesh scaled by 1, 3, 1 is tested with its radius
    // times 3.
    const float scale = std::max(
        {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const Vec3 center(model * platform::Vec4(bounds.center, 1.0f));
    const float at =
        RayEntersSphere(ray.origin, ray.direction, center, glm::length(bounds.extents) * scale);
    if (at >= 0.0f && at < nearest) {
      nearest = at;
      best = renderer->sceneObject();
    }
  }
  return best;
}

}  // namespace inspector
