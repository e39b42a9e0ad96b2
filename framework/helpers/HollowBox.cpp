/*
 * Builds and sizes a box out of child cubes. OnValidate makes the wanted slabs first and then
 * calls UpdateWalls, which remakes the walls if needed and places every part from the current
 * sizes. The references in walls, ground and ceil decide what is created and what is only laid out
 * again.
 */
#include "framework/helpers/HollowBox.h"

#include "framework/helpers/PrimitiveCube.h"
#include "platform/math/Math.h"

PLATFORM_REGISTER_TYPE(Helpers::HollowBox, "Helpers::HollowBox") {
  using Helpers::HollowBox;
  type.Base<platform::Component>()
      .Field("width", &HollowBox::width)
      .Field("depth", &HollowBox::depth)
      .Field("height", &HollowBox::height)
      .Field("wallDepth", &HollowBox::wallDepth)
      .Field("walls", &HollowBox::walls)
      .Field("ground", &HollowBox::ground)
      .Field("ceil", &HollowBox::ceil)
      .Field("createGround", &HollowBox::createGround)
      .Field("createCeil", &HollowBox::createCeil)
      .Operation("UpdateWalls", &HollowBox::UpdateWalls)
      .Operation("OnValidate", &HollowBox::OnValidate);
}

namespace Helpers {

using platform::Vec3;

platform::SceneObject* HollowBox::CreateChildCube(const char* name) {
  platform::SceneObject* cube = CreatePrimitiveCube(name);
  cube->transform()->SetParent(transform(), true);
  return cube;
}

void HollowBox::CreateGroundObject() {
  if (createGround && !ground) ground = CreateChildCube("Ground");
}

void HollowBox::CreateCeilObject() {
  if (createCeil && !ceil) ceil = CreateChildCube("Ceil");
}

void HollowBox::UpdateWalls() {
  // Only the first wall is tested for being gone, so the loop below skips any other wall that is
  // missing.
  if (walls.size() != 4 || !walls[0]) {
    // Walls that survive would stand beside the new ones: the set is made afresh.
    for (const platform::Ref<platform::Transform>& wall : walls) {
      if (wall) platform::Object::DestroyImmediate(wall->sceneObject());
    }
    walls.clear();
    for (int i = 0; i < 4; ++i) {
      walls.emplace_back(CreateChildCube(("Wall " + std::to_string(i)).c_str())->transform());
    }
  }
  const float w = width;
  const float d = depth;
  const float h = height;
  const float t = wallDepth;
  struct Layout {
    Vec3 position;
    float yaw;
    Vec3 scale;
  };
  // Centres lie half a thickness outside the inner space: with w = 4 and t = 0.2 a side wall sits
  // at x = 2.1, its inner face at 2. The extra 2 * t of length lets the walls cover the corners.
  const Layout layouts[4] = {
      {{w / 2 + t / 2, h / 2, 0}, 90, {2 * t + d, h, t}},
      {{-w / 2 - t / 2, h / 2, 0}, 90, {2 * t + d, h, t}},
      {{0, h / 2, -d / 2 - t / 2}, 0, {2 * t + w, h, t}},
      {{0, h / 2, d / 2 + t / 2}, 0, {2 * t + w, h, t}},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    platform::Transform* wall = walls[i].Get();
    if (!wall) continue;
    wall->SetLocalPositionAndRotation(layouts[i].position, platform::Euler(0, layouts[i].yaw, 0));
    wall->localScale(layouts[i].scale);
  }
  // The slabs reach to the middle of the walls, and the offsets of t / 2 below put the floor's top
  // at 0 and the ceiling's underside at h.
  const Vec3 slab(t + w, t, t + d);
  if (platform::SceneObject* floor = ground.Get()) {
    floor->transform()->localScale(slab);
    floor->transform()->localPosition(Vec3(0, -t / 2, 0));
  }
  if (platform::SceneObject* top = ceil.Get()) {
    top->transform()->localScale(slab);
    top->transform()->localPosition(Vec3(0, h + t / 2, 0));
  }
}

void HollowBox::OnValidate() {
  // The slabs come before UpdateWalls because that is where they get their size and position.
  CreateCeilObject();
  CreateGroundObject();
  UpdateWalls();
}

}  // namespace Helpers
