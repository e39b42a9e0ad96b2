#pragma once
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/rope/Rope.h"

namespace platform::testutil {

/// A field of pegs as the renderer sees the game's: a stem and a head each (every
/// seventh head locked grey), `spacing` apart in a square around the origin, on a green
/// ground, under a shadow-casting sun shining along (0.5, -1, -0.5), with a rope along x
/// at z -3 (no gravity, so it stays put) and a red particle burst at (-4, 2, 0). Made in
/// the current engine; the materials live as long as this object.
struct RenderedField {
  Material stem;
  Material head;
  Material locked;
  Material ground;
  Rope* rope = nullptr;
  ParticleSystem* burst = nullptr;

  RenderedField(int pegs, float spacing) {
    stem.color(Color{0.55f, 0.4f, 0.3f, 1});
    head.color(Color{0.95f, 0.75f, 0.2f, 1});
    locked.color(Color{0.5f, 0.5f, 0.5f, 1});
    ground.color(Color{0.35f, 0.6f, 0.3f, 1});
    SceneObject* camera = SceneObject::Create("Main Camera");
    camera->tag("MainCamera");
    camera->transform()->position(Vec3(0, 8, -12));
    camera->transform()->forward(Vec3(0, -8, 12));
    camera->AddComponent<Camera>()->backgroundColor(Color{0.55f, 0.75f, 0.95f, 1});
    SceneObject* sun = SceneObject::Create("Sun");
    sun->transform()->forward(Vec3(0.5f, -1, -0.5f));
    sun->AddComponent<Light>()->shadows = LightShadows::Soft;
    Add(PrimitiveType::Plane, Vec3(0), Vec3(4, 1, 4), &ground);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(pegs))));
    for (int i = 0; i < pegs; ++i) {
      const Vec3 at = PegPosition(i, side, spacing);
      Add(PrimitiveType::Cylinder, at + Vec3(0, 0.4f, 0), Vec3(0.15f, 0.4f, 0.15f), &stem);
      Add(PrimitiveType::Sphere, at + Vec3(0, 0.9f, 0), Vec3(0.35f), i % 7 ? &head : &locked);
    }
    rope = SceneObject::Create("Rope")->AddComponent<Rope>();
    rope->useGravity = false;
    rope->particleRadius = 0.08f;
    rope->BuildLine(Vec3(-3, 0.5f, -3), Vec3(3, 0.5f, -3), 30);
    SceneObject* sparks = SceneObject::Create("Burst");
    sparks->transform()->position(Vec3(-4, 2, 0));
    burst = sparks->AddComponent<ParticleSystem>();
    burst->simulationSpace = SimulationSpace::World;
    burst->startColor = Color{1, 0.1f, 0.1f, 1};
    burst->startSpeed = 0.6f;
    burst->startSize = 0.4f;
    burst->startLifetime = 30;
    burst->Emit(150);
  }

  /// Where peg `index` stands on the ground.
  static Vec3 PegPosition(int index, int side, float spacing) {
    const float half = static_cast<float>(side - 1) * 0.5f;
    return Vec3((static_cast<float>(index % side) - half) * spacing, 0,
                (static_cast<float>(index / side) - half) * spacing);
  }

  static void Add(PrimitiveType type, const Vec3& at, const Vec3& scale, Material* material) {
    SceneObject* object = SceneObject::Create("Part");
    object->transform()->position(at);
    object->transform()->localScale(scale);
    object->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(type);
    object->AddComponent<MeshRenderer>()->sharedMaterial(material);
  }
};

}  // namespace platform::testutil
