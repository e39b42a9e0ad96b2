/*
 * Gives each renderer its material slots and replaces a shared material with a private copy when
 * one is asked for. Both material() and materials() go through OwnCopyOfSlot, which uses Owns to
 * tell a copy from a shared material. Enabling and disabling move the renderer in and out of the
 * render system's list.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderSystem.h"

namespace platform {

PLATFORM_REGISTER_TYPE(Renderer, "platform::Renderer") {
  type.Base<Component>().Field("sharedMaterials", &Renderer::_sharedMaterials, reflect::kAuthored);
}
PLATFORM_REGISTER_TYPE(MeshRenderer, "platform::MeshRenderer") {
  type.Base<Renderer>();
}
PLATFORM_REGISTER_TYPE(SkinnedMeshRenderer, "platform::SkinnedMeshRenderer") {
  type.Base<Renderer>()
      .Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
      .Field("bones", &SkinnedMeshRenderer::bones)
      .Field("rootBone", &SkinnedMeshRenderer::rootBone);
}

Renderer::~Renderer() = default;

void Renderer::OnEnable() {
  RenderSystem::Get().Register(*this);
}

void Renderer::OnDisable() {
  if (RenderSystem* system = RenderSystem::Find()) system->Unregister(*this);
}

Material* Renderer::sharedMaterial() const {
  return _sharedMaterials.empty() ? nullptr : _sharedMaterials.front().Get();
}

void Renderer::sharedMaterial(Material* material) {
  // With no slots yet, this creates slot 0; otherwise the other slots stay as they are.
  if (_sharedMaterials.empty()) {
    _sharedMaterials.emplace_back(material);
  } else {
    _sharedMaterials.front() = material;
  }
}

bool Renderer::Owns(const Material* material) const {
  for (const auto& copy : _ownCopies) {
    if (copy.get() == material) return true;
  }
  return false;
}

Material* Renderer::OwnCopyOfSlot(std::size_t slot) {
  Material* current = _sharedMaterials[slot].Get();
  if (!current) {
    Log::Error("Renderer: material slot " + std::to_string(slot) + " of " + sceneObject()->name() +
               " is empty; nothing to copy");
    return nullptr;
  }
  // Makes repeated calls return the same copy. Two slots sharing one material still get separate
  // copies, since the second slot holds the original when its turn comes.
  if (Owns(current)) return current;
  _ownCopies.push_back(Material::CopyOf(*current));
  // The slot points at an object held by _ownCopies, whose address stays the same when that vector
  // grows.
  _sharedMaterials[slot] = _ownCopies.back().get();
  return _ownCopies.back().get();
}

Material* Renderer::material() {
  if (_sharedMaterials.empty()) {
    Log::Error("Renderer: " + sceneObject()->name() + " has no material slot");
    return nullptr;
  }
  return OwnCopyOfSlot(0);
}

std::vector<Material*> Renderer::materials() {
  std::vector<Material*> result;
  for (std::size_t slot = 0; slot < _sharedMaterials.size(); ++slot) {
    // An empty slot adds nullptr and logs an error, so result indices keep matching slot indices.
    result.push_back(OwnCopyOfSlot(slot));
  }
  return result;
}

}  // namespace platform
