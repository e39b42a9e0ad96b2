#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

/// Base of the components that draw: one material per slot (sub-mesh). The slots
/// hold shared materials until code asks for material(): the renderer then makes its
/// own copy of the slot's material on first use, puts it in the slot and keeps
/// returning it; only this renderer changes when the copy does. The renderer owns its
/// copies until it is destroyed.
class Renderer : public Component {
  PLATFORM_OBJECT(Renderer)
 public:
  ~Renderer() override;

  /// The material of slot 0 as it is (shared, or this renderer's copy once made).
  Material* sharedMaterial() const;
  /// Puts `material` in slot 0; a later material() copies it again unless it is one
  /// of this renderer's own copies.
  void sharedMaterial(Material* material);
  const std::vector<Ref<Material>>& sharedMaterials() const { return _sharedMaterials; }
  void sharedMaterials(std::vector<Ref<Material>> materials) {
    _sharedMaterials = std::move(materials);
  }
  /// This renderer's own copy of slot 0, made on first use; nullptr (with an error)
  /// when the slot is empty.
  Material* material();
  /// Own copies of every slot, made on first use.
  std::vector<Material*> materials();

  /// Joins the render system's renderer list while live.
  void OnEnable() override;
  void OnDisable() override;

 private:
  template <class>
  friend class RegistrationList;
  Material* OwnCopyOfSlot(std::size_t slot);
  bool Owns(const Material* material) const;

  std::vector<Ref<Material>> _sharedMaterials;
  std::vector<std::unique_ptr<Material>> _ownCopies;
  int _renderSlot = -1;  // place in the render system's list while live
};

/// Draws the mesh of the MeshFilter on its scene object.
class MeshRenderer final : public Renderer {
  PLATFORM_OBJECT(MeshRenderer)
};

/// Draws a mesh deformed by a skeleton of bone transforms.
class SkinnedMeshRenderer final : public Renderer {
  PLATFORM_OBJECT(SkinnedMeshRenderer)
 public:
  Ref<Mesh> sharedMesh;
  std::vector<Ref<Transform>> bones;
  Ref<Transform> rootBone;
};

}  // namespace platform
