/*
 * Tests the data that rendering works from: particle buffers, material properties, renderer
 * materials and lists, primitive meshes, animator parameters and quality presets. Tests that need
 * a scene create a local Engine first and then add components to new scene objects. Time moves on
 * through explicit frame steps, so particle lifetimes can be worked out by hand. Refused calls are
 * checked in two ways: the captured log holds the error, and the old value is still there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace {

using namespace platform;

TEST(ParticleSystemTest, BufferRoundTripKeepsLifetimesAndRemovesSpentParticles) {
  Engine engine;
  ParticleSystem* particles = SceneObject::Create("burst")->AddComponent<ParticleSystem>();
  particles->playOnAwake = false;
  particles->maxParticles = 8;
  particles->startLifetime = 2;
  particles->simulationSpace = SimulationSpace::World;
  // Stopped so that Emit is the one source of particles. Emission at a rate could refill the place
  // freed later, and the final count of 7 would not hold.
  particles->Stop();
  particles->Emit(12);  // four beyond the capacity are dropped
  ASSERT_EQ(particles->particleCount(), 8);
  // Five steps of 0.1 s make 0.5 s, so a lifetime of 2 leaves 1.5 and a particle has travelled 0.5
  // * startSpeed from the origin.
  engine.RunFrames(5, 0.1f);

  std::vector<Particle> buffer(static_cast<std::size_t>(particles->maxParticles));
  const int count = particles->GetParticles(buffer);
  ASSERT_EQ(count, 8);
  EXPECT_FLOAT_EQ(buffer[0].startLifetime, 2.0f);
  EXPECT_NEAR(buffer[0].remainingLifetime, 1.5f, 1e-5f);
  EXPECT_NEAR(Magnitude(buffer[0].position), 0.5f * particles->startSpeed, 1e-3f);

  buffer[1].remainingLifetime = 0;  // spent: removed at the next step
  buffer[2].position = Vec3(7, 7, 7);
  particles->SetParticles(
      std::span<const Particle>(buffer.data(), static_cast<std::size_t>(count)));
  engine.RunFrame(0.1f);
  // Particle 1 is gone, so index 1 now holds the former particle 2: it was placed at 7, moved on
  // for 0.1 s at its own velocity, and went from 1.5 to 1.4 s of life.
  ASSERT_EQ(particles->GetParticles(buffer), 7);
  // The later particles moved down one place, keeping their order and state.
  EXPECT_NEAR(buffer[1].position.x, 7 + buffer[1].velocity.x * 0.1f, 1e-4f);
  EXPECT_NEAR(buffer[1].remainingLifetime, 1.4f, 1e-5f);
}

TEST(ParticleSystemTest, PlayEmitsAtItsRateAndSameSeedRepeats) {
  // Each call builds its own engine and returns a copy of the particles, so the second run starts
  // afresh and the results outlive their engines.
  auto run = [] {
    Engine engine;
    ParticleSystem* particles = SceneObject::Create("fx")->AddComponent<ParticleSystem>();
    particles->emissionRate = 10;
    // Ten steps of 0.1 s are one second, which at a rate of 10 gives 10 particles.
    engine.RunFrames(10, 0.1f);
    std::vector<Particle> buffer(100);
    // GetParticles returns how many entries it filled; the unused rest of the 100 is cut off so
    // that size() is the live count.
    buffer.resize(static_cast<std::size_t>(particles->GetParticles(buffer)));
    return buffer;
  };
  const std::vector<Particle> first = run();
  EXPECT_EQ(first.size(), 10u);
  const std::vector<Particle> second = run();
  ASSERT_EQ(second.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].velocity, second[i].velocity);
}

TEST(MaterialTest, PropertiesKeywordsAndRenderQueue) {
  Material material("Unlit/Color");
  material.SetFloat("_Glossiness", 0.5f);
  // Written by id here and read by name below, while _Glossiness goes the other way: both forms
  // must reach the same property.
  material.SetInt(Material::PropertyToID("_Mode"), 3);
  material.SetVector("_Wind", Vec4(1, 2, 3, 4));
  material.SetColor("_Color", Color::red);
  material.SetMatrix("_Matrix_Inv_VP", Mat4(2.0f));
  material.EnableKeyword("FOG_ON");
  // Enabling a keyword twice must store it once, so the list has size 1 and a single disable
  // clears it.
  material.EnableKeyword("FOG_ON");
  material.renderQueue(3000);
  EXPECT_FLOAT_EQ(material.GetFloat(Material::PropertyToID("_Glossiness")), 0.5f);
  EXPECT_EQ(material.GetInt("_Mode"), 3);
  EXPECT_EQ(material.GetVector("_Wind"), Vec4(1, 2, 3, 4));
  EXPECT_EQ(material.color(), Color::red);
  EXPECT_EQ(material.GetMatrix("_Matrix_Inv_VP"), Mat4(2.0f));
  EXPECT_TRUE(material.HasProperty("_Wind"));
  EXPECT_FALSE(material.HasProperty("_Missing"));
  // An unset float reads as zero, so HasProperty is what tells a missing property from a stored 0.
  EXPECT_EQ(material.GetFloat("_Missing"), 0.0f);
  EXPECT_EQ(material.shaderKeywords().size(), 1u);
  material.DisableKeyword("FOG_ON");
  EXPECT_FALSE(material.IsKeywordEnabled("FOG_ON"));
  EXPECT_EQ(Material::CopyOf(material)->renderQueue(), 3000);
}

TEST(RendererTest, OwnCopyIsMadeOnFirstUseAndOnlyItChanges) {
  Engine engine;
  Material shared;
  shared.name("Peg");
  shared.color(Color::white);
  auto* a = SceneObject::Create("a")->AddComponent<MeshRenderer>();
  auto* b = SceneObject::Create("b")->AddComponent<MeshRenderer>();
  a->sharedMaterial(&shared);
  b->sharedMaterial(&shared);
  // The first call to material() clones the shared material and records the clone in the renderer.
  // Later calls return that same clone, and sharedMaterial() then reports it too, so changing its
  // colour leaves b untouched.
  Material* own = a->material();
  ASSERT_NE(own, &shared);
  EXPECT_EQ(a->material(), own);
  EXPECT_EQ(a->sharedMaterial(), own);
  EXPECT_EQ(own->name(), "Peg (Instance)");
  own->color(Color::red);
  EXPECT_EQ(shared.color(), Color::white);
  EXPECT_EQ(b->sharedMaterial()->color(), Color::white);
  // Swapping in a shared material and back to the recorded copy keeps that copy.
  Material grey;
  a->sharedMaterial(&grey);
  a->sharedMaterial(own);
  EXPECT_EQ(a->material(), own);

  CaptureLog log;
  auto* empty = SceneObject::Create("empty")->AddComponent<MeshRenderer>();
  // A renderer that was given no material has nothing to clone: it logs an error and returns null,
  // which callers must expect.
  EXPECT_EQ(empty->material(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Renderer: empty has no material slot"));
}

TEST(RendererTest, ListKeepsTheOrderRenderersBecameLiveThroughLeavingAndComingBack) {
  Engine engine;
  std::vector<MeshRenderer*> made;
  for (int i = 0; i < 6; ++i) {
    made.push_back(SceneObject::Create("r" + std::to_string(i))->AddComponent<MeshRenderer>());
  }
  // Reads the live list afresh at each call. The calls fall between the changes on purpose, since
  // several changes can pile up before one read.
  auto names = [] {
    std::vector<std::string> out;
    for (const Renderer* renderer : RenderSystem::Get().renderers())
      out.push_back(renderer->sceneObject()->name());
    return out;
  };
  // Disabling the component and deactivating its object both take a renderer off the list, and the
  // others keep their order.
  made[1]->enabled(false);
  made[4]->sceneObject()->SetActive(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"r0", "r2", "r3", "r5"}));
  // Leaving twice between reads, and coming back: the one back goes last.
  made[0]->enabled(false);
  made[1]->enabled(true);
  Object::DestroyImmediate(made[3]->sceneObject());
  // r0 was disabled and r3 destroyed since the last read, while r1 came back behind r5 instead of
  // taking its old place.
  EXPECT_EQ(names(), (std::vector<std::string>{"r2", "r5", "r1"}));
  made[4]->sceneObject()->SetActive(true);
  // r4 returned before r0, so they are appended in that order, not in order of creation.
  made[0]->enabled(true);
  EXPECT_EQ(names(), (std::vector<std::string>{"r2", "r5", "r1", "r4", "r0"}));
}

TEST(MeshTest, PrimitivesHaveTheirStandardSizes) {
  struct Case {
    PrimitiveType type;
    Vec3 size;
  };
  const Case cases[] = {
      {PrimitiveType::Cube, Vec3(1)},           {PrimitiveType::Sphere, Vec3(1)},
      {PrimitiveType::Cylinder, Vec3(1, 2, 1)}, {PrimitiveType::Capsule, Vec3(1, 2, 1)},
      {PrimitiveType::Plane, Vec3(10, 0, 10)},  {PrimitiveType::Quad, Vec3(1, 1, 0)}};
  for (const Case& c : cases) {
    const Mesh* mesh = Mesh::Primitive(c.type);
    const Vec3 size = mesh->bounds().size();
    // Bounds are compared axis by axis. The flat shapes expect exactly one zero: y for the plane,
    // z for the quad.
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(size[axis], c.size[axis], 1e-4f);
    EXPECT_EQ(mesh->triangles.size() % 3, 0u);
    EXPECT_EQ(mesh->normals.size(), mesh->vertices.size());
    // Three indices make a triangle, and an index at or past the vertex count would read outside
    // the vertex array.
    for (const std::uint32_t index : mesh->triangles) ASSERT_LT(index, mesh->vertices.size());
  }
  // Asking twice gives the same pointer, so a primitive mesh is shared and an edit to it would
  // reach its other users.
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Cube), Mesh::Primitive(PrimitiveType::Cube));
}

TEST(AnimatorTest, ParametersByNameHashWithTypeChecks) {
  Engine engine;
  Animator* animator = SceneObject::Create("avatar")->AddComponent<Animator>();
  // Setters and getters take a name or its hash; setting by hash and reading by name shows that
  // both reach one parameter.
  const int forward = Animator::StringToHash("Forward");
  animator->SetFloat(forward, 0.75f);
  animator->SetInteger("Lane", 2);
  animator->SetBool("Grounded", true);
  animator->SetTrigger("Jump");
  animator->speed(0.5f);
  EXPECT_FLOAT_EQ(animator->GetFloat("Forward"), 0.75f);
  EXPECT_EQ(animator->GetInteger("Lane"), 2);
  EXPECT_TRUE(animator->GetBool("Grounded"));
  EXPECT_TRUE(animator->IsTriggerSet("Jump"));
  animator->ResetTrigger("Jump");
  EXPECT_FALSE(animator->IsTriggerSet("Jump"));
  CaptureLog log;
  // Forward already holds a float, so the integer write is refused with an error and 0.75 stays in
  // place.
  animator->SetInteger(forward, 1);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "is a Float, not a Int"));
  EXPECT_FLOAT_EQ(animator->GetFloat(forward), 0.75f);
}

TEST(QualitySettingsTest, PresetsFrameRateAndVSync) {
  Engine engine;
  EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Mid", "High"}));
  QualitySettings::SetQualityLevel(1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  CaptureLog log;
  // Three presets give the indices 0 to 2. Index 3 is refused with an error and the level stays at
  // 1.
  QualitySettings::SetQualityLevel(3);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "no quality preset at index 3"));
  QualitySettings::vSyncCount(0);
  Application::targetFrameRate(60);
  EXPECT_EQ(QualitySettings::vSyncCount(), 0);
  EXPECT_EQ(Application::targetFrameRate(), 60);
}

}  // namespace
