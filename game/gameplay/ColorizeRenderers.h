#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace Game {

/// Greys out the mesh renderers of its object and its active descendants (as they were
/// at creation) with one material, and gives them back the materials they had then.
class ColorizeRenderers final : public platform::Component {
  PLATFORM_OBJECT(ColorizeRenderers)
 public:
  platform::Ref<platform::Material> disabledMaterial;

  void SetRendererColorsDisabled();
  void ResetRendererColors();

  void OnCreate() override;

 private:
  std::vector<platform::Ref<platform::MeshRenderer>> _renderers;
  std::vector<platform::Ref<platform::Material>> _materials;
};

}  // namespace Game
