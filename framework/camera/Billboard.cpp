#include "framework/camera/Billboard.h"

#include "platform/core/Transform.h"
#include "platform/math/Math.h"

PLATFORM_REGISTER_TYPE(Core::UI::Billboard, "Core::UI::Billboard") {
  type.Base<platform::Component>().Field("main", &Core::UI::Billboard::main,
                                         platform::reflect::kPublic);
}

namespace Core::UI {

void Billboard::Update() {
  if (!main) main = platform::Camera::main();
  if (!main) return;
  const platform::Vec3 toCamera = main->transform()->position() - transform()->position();
  // A zero direction has no rotation to face; the last one stays.
  if (platform::Normalize(toCamera) == platform::Vec3(0.0f)) return;
  transform()->rotation(platform::LookRotation(toCamera, platform::Vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace Core::UI
