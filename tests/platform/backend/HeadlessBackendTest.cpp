#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/backend/BackendSystem.h"
#include "platform/backend/FrameBuilder.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/PortraitView.h"
#include "platform/backend/RenderQuality.h"
#include "platform/backend/RopeTube.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/rope/Rope.h"
#include "tests/support/RenderedField.h"

namespace {

using namespace platform;

// Counts the backend calls of each frame.
class RecordingBackend final : public Backend {
 public:
  int attached = 0;
  int polls = 0;
  int presents = 0;
  void Attach(Engine&) override { ++attached; }
  void PollInput(double, std::vector<InputEvent>& events) override {
    ++polls;
    events.push_back({.type = InputEvent::Type::KeyDown, .key = KeyCode::Space});
  }
  float NextFrameDelta() override { return 0.5f; }
  void Present() override { ++presents; }
  bool QuitRequested() const override { return false; }
};

TEST(BackendSystemTest, PollsAtInputAndPresentsAtRenderOncePerFrame) {
  Engine engine;
  auto owned = std::make_unique<RecordingBackend>();
  RecordingBackend& backend = *owned;
  BackendSystem::Get().Use(std::move(owned));
  EXPECT_EQ(backend.attached, 1);
  engine.RunFrames(3, 0.1f);
  EXPECT_EQ(backend.polls, 3);
  EXPECT_EQ(backend.presents, 3);
  EXPECT_TRUE(InputSystem::Get().KeyHeld(KeyCode::Space));
}

TEST(BackendSystemTest, DefaultsToAHeadlessBackendThatPlaysItsScript) {
  Engine engine;
  EXPECT_FLOAT_EQ(BackendSystem::Get().backend().NextFrameDelta(), 1.0f / 60.0f);
  auto script = std::make_unique<ScriptedInput>();
  script->KeyDown(0.05, KeyCode::A);
  BackendSystem::Get().Use(std::make_unique<HeadlessBackend>(0.1f, std::move(script)));
  engine.RunFrame(0.1f);
  EXPECT_FALSE(InputSystem::Get().KeyHeld(KeyCode::A));
  engine.RunFrame(0.1f);
  EXPECT_TRUE(InputSystem::Get().KeyHeld(KeyCode::A));
}

TEST(PortraitViewTest, KeepsTheGameViewPortraitAndCentred) {
  struct Case {
    int width, height;
    ViewRect expected;
  };
  const Case cases[] = {
      {540, 960, {0, 0, 540, 960}},     // exactly 9:16
      {400, 960, {0, 0, 400, 960}},     // narrower: the whole window
      {1280, 720, {437, 0, 405, 720}},  // landscape: pillarboxed
      {0, -5, {0, 0, 1, 1}},            // degenerate sizes count as 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PortraitView(c.width, c.height), c.expected) << c.width << " x " << c.height;
  }
}

TEST(RenderQualityTest, PresetsCostMoreFromLowToHigh) {
  EXPECT_EQ(RenderQualityFor(-3), RenderQualityFor(0));
  EXPECT_EQ(RenderQualityFor(9), RenderQualityFor(2));
  EXPECT_LT(RenderQualityFor(0).shadowMapSize, RenderQualityFor(1).shadowMapSize);
  EXPECT_LT(RenderQualityFor(1).msaaSamples, RenderQualityFor(2).msaaSamples);
  EXPECT_EQ(RenderQualityFor(0).msaaSamples, 1);
}

TEST(RopeTubeTest, RingsSurroundThePathAtTheRadiusAndRepeatsAreSkipped) {
  const std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 0, 0), Vec3(2, 1, 0)};
  TubeGeometry tube;
  AppendTube(points, 0.1f, 6, 2, tube);
  // Three distinct points, two segments of two rings each, plus the last ring.
  ASSERT_EQ(tube.positions.size(), 5u * 6u);
  EXPECT_EQ(tube.indices.size(), 4u * 6u * 6u);
  for (int s = 0; s < 6; ++s) {
    EXPECT_NEAR(glm::length(tube.positions[static_cast<std::size_t>(s)]), 0.1f, 1e-5f);
    EXPECT_NEAR(glm::length(tube.normals[static_cast<std::size_t>(s)]), 1.0f, 1e-5f);
  }
  for (std::uint32_t index : tube.indices) EXPECT_LT(index, tube.positions.size());

  TubeGeometry none;
  AppendTube(std::vector<Vec3>{Vec3(1, 1, 1), Vec3(1, 1, 1)}, 0.1f, 6, 2, none);
  EXPECT_TRUE(none.positions.empty());
}

SceneObject* MakeCube(const Vec3& position, Material* material) {
  SceneObject* cube = SceneObject::Create("cube");
  cube->transform()->position(position);
  cube->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Cube);
  cube->AddComponent<MeshRenderer>()->sharedMaterial(material);
  return cube;
}

void MakeCamera() {
  SceneObject* camera = SceneObject::Create("camera");
  camera->tag("MainCamera");
  camera->AddComponent<Camera>();
}

TEST(FrameBuilderTest, ObjectsSharingAMeshAndQueueShareOneBatchWhateverTheirColour) {
  Engine engine;
  MakeCamera();
  Material red;
  red.color(Color{1, 0, 0, 1});
  Material blue;
  blue.color(Color{0, 0, 1, 1});
  Material glass;
  glass.color(Color{1, 1, 1, 0.5f});
  glass.renderQueue(3000);
  for (int i = 0; i < 100; ++i) MakeCube(Vec3(static_cast<float>(i), 0, 5), i % 2 ? &red : &blue);
  MakeCube(Vec3(0, 0, 9), &glass);
  MakeCube(Vec3(0, 0, 4), &glass);
  SceneObject* hidden = MakeCube(Vec3(0, 0, 1), &red);
  hidden->SetActive(false);
  engine.RunFrame(0.1f);

  FrameBuilder builder;
  DrawList list;
  builder.Build(engine, list);
  ASSERT_TRUE(list.hasCamera);
  ASSERT_EQ(list.batches.size(), 2u);
  EXPECT_FALSE(list.batches[0].transparent);
  EXPECT_EQ(list.batches[0].count, 100u);
  // Only the cubes near x 0 are in the camera's view (five units ahead, 60 degrees high,
  // 9:16); the others are drawn into the shadow map alone, after the seen ones.
  EXPECT_EQ(list.batches[0].visibleCount, 3u);
  EXPECT_FLOAT_EQ(list.instances[2].model[3].x, 2.0f);
  EXPECT_TRUE(list.batches[1].transparent);
  EXPECT_EQ(list.batches[1].count, 2u);
  EXPECT_EQ(list.instances.size(), 102u);
  EXPECT_EQ(list.batches[1].visibleCount, 2u);
  EXPECT_EQ(list.sceneDrawCalls, 2);
  // Colours travel per instance, in linear light.
  EXPECT_NEAR(list.instances[1].color.r, 1.0f, 1e-6f);
  EXPECT_NEAR(list.instances[0].color.b, 1.0f, 1e-6f);
  EXPECT_NEAR(LinearColor(Color{0.5f, 0.5f, 0.5f, 1}).r, 0.214f, 1e-3f);
}

TEST(FrameBuilderTest, TakesTheFirstDirectionalLightAndDrawsRopesAsTubes) {
  Engine engine;
  MakeCamera();
  SceneObject* sun = SceneObject::Create("sun");
  sun->transform()->forward(Vec3(0, -1, 0));
  Light* light = sun->AddComponent<Light>();
  light->shadows = LightShadows::Soft;
  light->intensity = 2;
  MakeCube(Vec3(0, 0, 5), nullptr);
  Rope* rope = SceneObject::Create("rope")->AddComponent<Rope>();
  rope->BuildLine(Vec3(0, 1, 5), Vec3(3, 1, 5), 8);
  engine.RunFrame(0.02f);

  FrameBuilder builder;
  DrawList list;
  builder.Build(engine, list);
  EXPECT_NEAR(list.toLight.y, 1.0f, 1e-5f);
  EXPECT_NEAR(list.lightColor.r, 2.0f, 1e-5f);
  EXPECT_TRUE(list.shadows);
  ASSERT_EQ(list.ropeRanges.size(), 1u);
  EXPECT_EQ(list.ropeRanges[0].first, list.ropes.indices.size());
  EXPECT_EQ(list.sceneDrawCalls, 2);
}

// The same field run twice gives the same draw list, bit for bit.
TEST(FrameBuilderTest, RepeatedRunsBuildTheSameDrawList) {
  auto run = [] {
    Engine engine;
    testutil::RenderedField field(16, 1.5f);
    field.burst->Play();
    engine.RunFrames(20, 1.0f / 60.0f);
    FrameBuilder builder;
    DrawList list;
    builder.Build(engine, list);
    std::vector<float> flat;
    for (const MeshInstance& instance : list.instances) {
      const float* values = &instance.model[0][0];
      flat.insert(flat.end(), values, values + 16);
    }
    for (const ParticleInstance& particle : list.particles) {
      flat.insert(flat.end(), {particle.centerSize.x, particle.centerSize.y, particle.centerSize.z,
                               particle.color.a});
    }
    flat.insert(flat.end(), {list.ropes.positions.front().x, list.ropes.positions.back().z});
    return flat;
  };
  const std::vector<float> first = run();
  EXPECT_GT(first.size(), 33u * 16u);
  EXPECT_EQ(first, run());
}

TEST(FrameBuilderTest, WithoutACameraNothingButTheUiIsDrawn) {
  Engine engine;
  MakeCube(Vec3(0), nullptr);
  FrameBuilder builder;
  DrawList list;
  builder.Build(engine, list);
  EXPECT_FALSE(list.hasCamera);
  EXPECT_TRUE(list.batches.empty());
}

}  // namespace
