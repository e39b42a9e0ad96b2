/*
 * Assembles the cube from a mesh filter holding the primitive cube mesh, a renderer that draws it
 * and a box collider, the last two left at their defaults.
 */
#include "framework/helpers/PrimitiveCube.h"

#include "platform/physics/BoxCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace Helpers {

platform::SceneObject* CreatePrimitiveCube(std::string name) {
  platform::SceneObject* cube = platform::SceneObject::Create(std::move(name));
  cube->AddComponent<platform::MeshFilter>()->mesh =
      platform::Mesh::Primitive(platform::PrimitiveType::Cube);
  cube->AddComponent<platform::MeshRenderer>();
  cube->AddComponent<platform::BoxCollider>();
  return cube;
}

}  // namespace Helpers
