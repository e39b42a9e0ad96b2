#pragma once
#include "platform/math/Color.h"

namespace platform {

/// Something whose colour a feedback effect may flash: implemented by a component (for
/// example one that owns a material), found on the effect's target scene object. Keeps
/// feedback players independent of how colours are drawn. Frame thread only.
class ColorTarget {
 public:
  virtual ~ColorTarget() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(const Color& color) = 0;
};

}  // namespace platform
