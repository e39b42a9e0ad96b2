#pragma once
#include <string>

#include "platform/core/DataAsset.h"
#include "platform/math/Types.h"
#include "platform/reflect/Reflect.h"

namespace platform {

/// A picture cut from a texture, for UI images: the texture by content path, the
/// part of it in pixels (x, y, width, height from the lower left), the pivot in
/// 0..1 of that part and the pixels per world unit.
class Sprite final : public DataAsset {
  PLATFORM_OBJECT(Sprite)
 public:
  std::string texture;
  Vec4 textureRect{0.0f};
  Vec2 pivot{0.5f};
  float pixelsPerUnit = 100;
};

}  // namespace platform
