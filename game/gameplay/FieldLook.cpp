/*
 * Fits a ground plane and four kerbs around the walkable box. LateUpdate chooses the box through
 * DrawnBounds, compares it with the one last drawn, and calls Fit only on a change, so a steady
 * field costs one comparison per frame.
 */
#include "game/gameplay/FieldLook.h"

#include "game/gameplay/FieldBounds.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"

PLATFORM_REGISTER_TYPE(Game::FieldLook, "Game::FieldLook") {
  using Game::FieldLook;
  type.Base<platform::Component>()
      .Field("bounds", &FieldLook::bounds)
      .Field("surface", &FieldLook::surface)
      .Field("kerbLeft", &FieldLook::kerbLeft)
      .Field("kerbRight", &FieldLook::kerbRight)
      .Field("kerbNear", &FieldLook::kerbNear)
      .Field("kerbFar", &FieldLook::kerbFar)
      .Field("kerbWidth", &FieldLook::kerbWidth)
      .Field("kerbHeight", &FieldLook::kerbHeight)
      .Field("tileSize", &FieldLook::tileSize);
}

namespace Game {
namespace {

// The plane primitive's side.
constexpr float kPlaneSide = 10;

// Puts `piece` at `center` (x, z; its height kept) with the scale `size`.
void Place(platform::Transform* piece, float x, float z, const platform::Vec3& size) {
  if (!piece) return;
  piece->position(platform::Vec3(x, piece->position().y, z));
  piece->localScale(size);
}

}  // namespace

const platform::BoxCollider* FieldLook::DrawnBounds() const {
  if (const platform::BoxCollider* field = FieldBounds::CurrentBox()) return field;
  return bounds.Get();
}

void FieldLook::LateUpdate() {
  const platform::BoxCollider* box = DrawnBounds();
  // Without a box the pieces stay where they are, and _drawn still describes them.
  if (!box) return;
  const platform::Bounds area = box->bounds();
  if (area.center == _drawn.center && area.extents == _drawn.extents) return;
  Fit(area);
  _drawn = area;
}

void FieldLook::Fit(const platform::Bounds& box) {
  const platform::Vec3 low = box.min();
  const platform::Vec3 high = box.max();
  const platform::Vec3 size = box.size();
  const float middleX = box.center.x;
  const float middleZ = box.center.z;
  if (platform::Transform* plane = surface.Get()) {
    // The plane is already kPlaneSide units wide at scale 1, so a box 20 wide needs a scale of 2.
    Place(plane, middleX, middleZ, platform::Vec3(size.x / kPlaneSide, 1, size.z / kPlaneSide));
    auto* renderer = plane->sceneObject()->GetComponent<platform::Renderer>();
    // The shared material is tested first, so material() is asked for only when there is one; a
    // tileSize of 0 or less leaves the tiling alone and avoids the division.
    if (renderer && renderer->sharedMaterial() && tileSize > 0) {
      renderer->material()->mainTextureScaleOffset(
          platform::Vec4(size.x / tileSize, size.z / tileSize, 0, 0));
    }
  }
  const float half = kerbWidth * 0.5f;
  // Near and far kerbs are longer by one kerb width at each end to fill the corners. For x from -5
  // to 5 and a width of 0.3, across is 10.6 and the left kerb is centred at -5.15, covering -5.3
  // to -5.
  const float across = size.x + 2 * kerbWidth;
  Place(kerbLeft.Get(), low.x - half, middleZ, platform::Vec3(kerbWidth, kerbHeight, size.z));
  Place(kerbRight.Get(), high.x + half, middleZ, platform::Vec3(kerbWidth, kerbHeight, size.z));
  Place(kerbNear.Get(), middleX, low.z - half, platform::Vec3(across, kerbHeight, kerbWidth));
  Place(kerbFar.Get(), middleX, high.z + half, platform::Vec3(across, kerbHeight, kerbWidth));
}

}  // namespace Game
