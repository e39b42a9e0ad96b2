/*
 * Swaps a set of mesh renderers to one material and back. OnCreate fills two parallel lists, so
 * that entry i of _materials is what renderer i drew with at that moment; the two switching
 * methods depend on that pairing and can be called repeatedly in either order.
 */
#include "game/gameplay/ColorizeRenderers.h"

#include "platform/core/SceneObject.h"

PLATFORM_REGISTER_TYPE(Game::ColorizeRenderers, "Game::ColorizeRenderers") {
  using Game::ColorizeRenderers;
  using platform::reflect::kPrivate;
  type.Base<platform::Component>()
      .Field("disabledMaterial", &ColorizeRenderers::disabledMaterial)
      .Field("_renderers", &ColorizeRenderers::_renderers, kPrivate)
      .Field("_materials", &ColorizeRenderers::_materials, kPrivate)
      .Operation("SetRendererColorsDisabled", &ColorizeRenderers::SetRendererColorsDisabled)
      .Operation("ResetRendererColors", &ColorizeRenderers::ResetRendererColors);
}

namespace Game {

void ColorizeRenderers::OnCreate() {
  _renderers.clear();
  _materials.clear();
  std::vector<platform::MeshRenderer*> found;
  sceneObject()->GetComponentsInChildren(found);
  for (platform::MeshRenderer* renderer : found) {
    _renderers.emplace_back(renderer);
    // The material it draws with, shared or not: nothing here changes it, so no copy.
    _materials.emplace_back(renderer->sharedMaterial());
  }
}

void ColorizeRenderers::SetRendererColorsDisabled() {
  for (const auto& renderer : _renderers) {
    if (renderer) renderer->sharedMaterial(disabledMaterial.Get());
  }
}

void ColorizeRenderers::ResetRendererColors() {
  // Walks by index because both lists must stay in step: a renderer that no longer exists is
  // passed over, not removed, so later entries keep their own material.
  for (std::size_t i = 0; i < _renderers.size(); ++i) {
    if (_renderers[i]) _renderers[i]->sharedMaterial(_materials[i].Get());
  }
}

}  // namespace Game
