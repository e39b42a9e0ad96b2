/*
 * Describes Sprite to the reflection system, giving its base type and a name for each field.
 */
#include "platform/render/Sprite.h"

namespace platform {

PLATFORM_REGISTER_TYPE(Sprite, "platform::Sprite") {
  type.Base<DataAsset>()
      .Field("texture", &Sprite::texture)
      .Field("textureRect", &Sprite::textureRect)
      .Field("pivot", &Sprite::pivot)
      .Field("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

}  // namespace platform
