/*
 * Checks what the platform layer prepares around a frame: when input is polled, where the picture
 * sits in the window, and what goes into the draw list. The scene tests make an Engine, fill it
 * through static calls that take no engine, then let FrameBuilder turn the scene into a DrawList
 * and assert on its contents, so they judge data and not pixels. Two doubles make calls visible:
 * RecordingBackend counts what a frame asks of it, and TaggedEffect hands its own material to a
 * RecordingBlitter, where the material's address tells which effect ran.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/backend/BackendSystem.h"
#include "platform/backend/FrameBuilder.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/ImageEffectChain.h"
#include "platform/backend/PortraitView.h"
#include "platform/backend/RenderQuality.h"
#include "platform/backend/RopeTube.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/rope/Rope.h"
#include "tests/support/RecordingBlitter.h"
#include "tests/support/RenderedField.h"

namespace backendtest {

/// Blits through its own material, so a recording shows which effect drew.
class TaggedEffect final : public platform::ImageEffect {
  PLATFORM_OBJECT(TaggedEffect)
 public:
  // Tests point this at a local Material and later compare addresses, so each effect needs a
  // Material of its own to be told apart.
  platform::Ref<platform::Material> tag;
  void OnRenderImage(const platform::RenderImage& source, const platform::RenderImage& destination,
                     platform::ImageBlitter& blitter) override {
    blitter.Blit(source, destination, tag.Get());
  }
};

}  // namespace backendtest

PLATFORM_REGISTER_TYPE(backendtest::TaggedEffect, "backendtest::TaggedEffect") {
  type.Base<platform::ImageEffect>();
}

namespace {

using namespace platform;
using backendtest::TaggedEffect;
using testutil::RecordingBlitter;

// Counts the backend calls of each frame.
class RecordingBackend final : public Backend {
 public:
  int attached = 0;
  int polls = 0;
  int presents = 0;
  void Attach(Engine&) override { ++attached; }
  // Events are appended to the caller's list. Each poll sends Space down and no poll sends it up,
  // so the key still counts as held after the last frame.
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
  // Taken before the move: ownership passes to BackendSystem, but the object stays where it is, so
  // the counters can still be read through this reference.
  RecordingBackend& backend = *owned;
  BackendSystem::Get().Use(std::move(owned));
  // Attaching happens inside Use, before any frame has run.
  EXPECT_EQ(backend.attached, 1);
  engine.RunFrames(3, 0.1f);
  EXPECT_EQ(backend.polls, 3);
  EXPECT_EQ(backend.presents, 3);
  EXPECT_TRUE(InputSystem::Get().KeyHeld(KeyCode::Space));
}

TEST(BackendSystemTest, DefaultsToAHeadlessBackendThatPlaysItsScript) {
  Engine engine;
  // With no Use call yet, the engine already has a backend, and its frame step is a fixed sixtieth
  // of a second.
  EXPECT_FLOAT_EQ(BackendSystem::Get().backend().NextFrameDelta(), 1.0f / 60.0f);
  auto script = std::make_unique<ScriptedInput>();
  // The event is stamped 0.05, inside the first 0.1 frame. A is still up after that frame and held
  // after the next, so an event falling within a frame's span is seen by the following one.
  script->KeyDown(0.05, KeyCode::A);
  BackendSystem::Get().Use(std::make_unique<HeadlessBackend>(0.1f, std::move(script)));
  engine.RunFrame(0.1f);
  EXPECT_FALSE(InputSystem::Get().KeyHeld(KeyCode::A));
  engine.RunFrame(0.1f);
  EXPECT_TRUE(InputSystem::Get().KeyHeld(KeyCode::A));
}

// Height is kept and width is limited to 9/16 of it. For 1280 x 720 that is 720 * 9 / 16 = 405,
// and the left edge is (1280 - 405) / 2 = 437.5, cut to 437. In the degenerate case 9/16 of one
// pixel would round down to nothing, yet the width stays 1.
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
  // Levels outside 0 to 2 are clamped to the nearest end, so a bad stored level still gives a
  // usable preset.
  EXPECT_EQ(RenderQualityFor(-3), RenderQualityFor(0));
  EXPECT_EQ(RenderQualityFor(9), RenderQualityFor(2));
  EXPECT_LT(RenderQualityFor(0).shadowMapSize, RenderQualityFor(1).shadowMapSize);
  EXPECT_LT(RenderQualityFor(1).msaaSamples, RenderQualityFor(2).msaaSamples);
  EXPECT_EQ(RenderQualityFor(0).msaaSamples, 1);
}

TEST(RopeTubeTest, RingsSurroundThePathAtTheRadiusAndRepeatsAreSkipped) {
  // The second and third points are equal. A segment of length zero has no direction to build a
  // ring around, so the repeat has to be dropped.
  const std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 0, 0), Vec3(2, 1, 0)};
  TubeGeometry tube;
  // The arguments after the path are radius 0.1, 6 sides and 2 rings per segment.
  AppendTube(points, 0.1f, 6, 2, tube);
  // Three distinct points, two segments of two rings each, plus the last ring; a ring
  // closes on a copy of its first vertex.
  ASSERT_EQ(tube.positions.size(), 5u * 7u);
  ASSERT_EQ(tube.uvs.size(), tube.positions.size());
  // Five rings leave 4 gaps, each with 6 quads of 6 indices: 144 in all.
  EXPECT_EQ(tube.indices.size(), 4u * 6u * 6u);
  for (int s = 0; s < 7; ++s) {
    // The path starts at the origin, so the length of a first-ring position is its distance from
    // the path.
    EXPECT_NEAR(glm::length(tube.positions[static_cast<std::size_t>(s)]), 0.1f, 1e-5f);
    EXPECT_NEAR(glm::length(tube.normals[static_cast<std::size_t>(s)]), 1.0f, 1e-5f);
  }
  // The seam vertex shares its position with vertex 0 but not its u, which is 1 instead of 0.
  // Without the copy the last side would run the texture backwards from 5/6 to 0.
  EXPECT_EQ(tube.positions[6], tube.positions[0]) << "the seam vertex";
  EXPECT_FLOAT_EQ(tube.uvs[0].x, 0.0f);
  EXPECT_FLOAT_EQ(tube.uvs[6].x, 1.0f);
  // v counts circumferences along the path: the first segment is 1 long.
  EXPECT_FLOAT_EQ(tube.uvs[0].y, 0.0f);
  // Vertex 2 * 7 opens the third ring, which stands at the second point, 1 unit along. The
  // circumference is about 0.628, so v is about 1.59 there.
  EXPECT_NEAR(tube.uvs[2 * 7].y, 1.0f / (6.2831853f * 0.1f), 0.05f);
  EXPECT_GT(tube.uvs.back().y, tube.uvs[2 * 7].y);
  for (std::uint32_t index : tube.indices) EXPECT_LT(index, tube.positions.size());

  TubeGeometry none;
  // Two equal points leave one distinct point and no segment, so nothing is appended.
  AppendTube(std::vector<Vec3>{Vec3(1, 1, 1), Vec3(1, 1, 1)}, 0.1f, 6, 2, none);
  EXPECT_TRUE(none.positions.empty());
}

// The material may be null; such a cube is still drawn, in the batch that has no texture.
SceneObject* MakeCube(const Vec3& position, Material* material) {
  SceneObject* cube = SceneObject::Create("cube");
  cube->transform()->position(position);
  cube->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Cube);
  cube->AddComponent<MeshRenderer>()->sharedMaterial(material);
  return cube;
}

// The tag is what makes this the camera FrameBuilder draws from. It keeps its default pose, which
// looks along positive z, so tests put cubes at positive z to have them seen.
void MakeCamera() {
  SceneObject* camera = SceneObject::Create("camera");
  camera->tag("MainCamera");
  camera->AddComponent<Camera>();
}

// What content writes: a filter naming a primitive draws it once it lives; equal names
// share one mesh (one batch), other segment counts another, and a mesh set by code stays.
TEST(FrameBuilderTest, FiltersNamingAPrimitiveDrawItAndEqualNamesShareABatch) {
  Engine engine;
  MakeCamera();
  auto named = [](MeshPrimitive primitive, int segments, float x) {
    SceneObject* object = SceneObject::Create("named");
    // The filter makes its mesh when it goes live. Staying inactive until primitive and segments
    // are set keeps it from acting on default values.
    object->SetActive(false);
    object->transform()->position(Vec3(x, 0, 5));
    auto* filter = object->AddComponent<MeshFilter>();
    filter->primitive = primitive;
    filter->segments = segments;
    object->AddComponent<MeshRenderer>();
    object->SetActive(true);
    return filter;
  };
  const MeshFilter* stem = named(MeshPrimitive::Cylinder, 8, 0);
  named(MeshPrimitive::Cylinder, 8, 1);
  const MeshFilter* smooth = named(MeshPrimitive::Cylinder, 24, 2);
  const MeshFilter* cube = named(MeshPrimitive::Cube, 8, 3);
  SceneObject* coded = SceneObject::Create("coded");
  coded->SetActive(false);
  auto* kept = coded->AddComponent<MeshFilter>();
  // Names a sphere but already holds a cube mesh. The mesh must win, so activation may fill only
  // an empty slot.
  kept->primitive = MeshPrimitive::Sphere;
  kept->mesh = Mesh::Primitive(PrimitiveType::Cube);
  coded->SetActive(true);

  ASSERT_NE(stem->mesh.Get(), nullptr);
  EXPECT_EQ(stem->mesh.Get(), Mesh::Primitive(PrimitiveType::Cylinder, 8));
  EXPECT_EQ(stem->mesh->triangles.size(), 8u * 6u * 3u) << "sides and two caps of 8 faces";
  // Asking for 24 segments gives the very mesh that Primitive returns without a count, so 24 is
  // the cylinder's default.
  EXPECT_EQ(smooth->mesh.Get(), Mesh::Primitive(PrimitiveType::Cylinder));
  EXPECT_EQ(cube->mesh.Get(), Mesh::Primitive(PrimitiveType::Cube)) << "a cube has no segments";
  EXPECT_EQ(kept->mesh.Get(), Mesh::Primitive(PrimitiveType::Cube));

  FrameBuilder builder;
  DrawList list;
  builder.Build(engine, list);
  // The coded object has no MeshRenderer and is not drawn. The other four give one batch of two
  // 8-sided cylinders, one of the 24-sided cylinder and one of the cube.
  ASSERT_EQ(list.batches.size(), 3u);
  std::vector<std::size_t> counts;
  for (const MeshBatch& batch : list.batches) counts.push_back(batch.count);
  // Sorted so that the check does not depend on batch order.
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 2}));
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
  // The queue puts the glass cubes in a transparent batch of their own, though they use the same
  // mesh as the others.
  glass.renderQueue(3000);
  // Even cubes are blue and odd ones red, and x equals the loop index; the instance checks below
  // rely on both.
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
  // At five units the view reaches 5 * tan(30°) * 9/16, about 1.62, to each side. Cubes 0 and 1
  // are centred inside it and cube 2 only reaches in with its edge. Seen instances lead the batch,
  // so index 2 is the cube at x 2.
  EXPECT_FLOAT_EQ(list.instances[2].model[3].x, 2.0f);
  EXPECT_TRUE(list.batches[1].transparent);
  EXPECT_EQ(list.batches[1].count, 2u);
  // 100 opaque and 2 glass cubes; the inactive one adds no instance.
  EXPECT_EQ(list.instances.size(), 102u);
  EXPECT_EQ(list.batches[1].visibleCount, 2u);
  EXPECT_EQ(list.sceneDrawCalls, 2);
  // Colours travel per instance, in linear light.
  EXPECT_NEAR(list.instances[1].color.r, 1.0f, 1e-6f);
  // Instance 0 is the even, blue cube. Channels of 0 and 1 are the same in sRGB and linear light,
  // so only the mid grey below can show that a conversion takes place.
  EXPECT_NEAR(list.instances[0].color.b, 1.0f, 1e-6f);
  EXPECT_NEAR(LinearColor(Color{0.5f, 0.5f, 0.5f, 1}).r, 0.214f, 1e-3f);
}

// Instancing holds per texture: materials naming one image share a batch whatever their
// tiling (which travels per instance), another image or none splits it.
TEST(FrameBuilderTest, TheMainTextureSplitsBatchesAndTilingTravelsPerInstance) {
  Engine engine;
  MakeCamera();
  Material plain;
  Material grid;
  grid.mainTexture("textures/Grid.png");
  Material tiledGrid;
  tiledGrid.mainTexture("textures/Grid.png");
  // The first two values scale the texture and the last two shift it.
  tiledGrid.mainTextureScaleOffset(Vec4(4, 2, 0.5f, 0));
  Material plate;
  plate.mainTexture("textures/Plate.png");
  MakeCube(Vec3(0, 0, 5), &plain);
  MakeCube(Vec3(0.5f, 0, 5), &grid);
  MakeCube(Vec3(-0.5f, 0, 5), &tiledGrid);
  MakeCube(Vec3(0, 0.5f, 5), &plate);
  // A cube without a material joins the plain one, as both have an empty texture name.
  MakeCube(Vec3(0, -0.5f, 5), nullptr);
  engine.RunFrame(0.1f);

  FrameBuilder builder;
  DrawList list;
  // Building twice into the same list shows that Build replaces the old contents. If it appended,
  // the second pass would find doubled counts.
  for (int frame = 0; frame < 2; ++frame) {
    builder.Build(engine, list);
    ASSERT_EQ(list.batches.size(), 3u);
    std::vector<std::pair<std::string, std::size_t>> batches;
    for (const MeshBatch& batch : list.batches) batches.emplace_back(batch.texture, batch.count);
    std::sort(batches.begin(), batches.end());
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"", 2}, {"textures/Grid.png", 2}, {"textures/Plate.png", 1}};
    EXPECT_EQ(batches, expected);
    EXPECT_EQ(list.sceneDrawCalls, 3);
  }
  const auto grids = std::find_if(list.batches.begin(), list.batches.end(), [](const MeshBatch& b) {
    return b.texture == "textures/Grid.png";
  });
  ASSERT_NE(grids, list.batches.end());
  std::vector<Vec4> tilings;
  // A batch owns the instances from first up to, but not including, first + count.
  for (std::size_t i = grids->first; i < grids->first + grids->count; ++i) {
    tilings.push_back(list.instances[i].uvScaleOffset);
  }
  // The grid material that sets no tiling must carry the neutral one, scale 1 and offset 0.
  EXPECT_NE(std::find(tilings.begin(), tilings.end(), Vec4(1, 1, 0, 0)), tilings.end());
  EXPECT_NE(std::find(tilings.begin(), tilings.end(), Vec4(4, 2, 0.5f, 0)), tilings.end());
}

TEST(FrameBuilderTest, TakesTheFirstDirectionalLightAndDrawsRopesAsTubes) {
  Engine engine;
  MakeCamera();
  SceneObject* sun = SceneObject::Create("sun");
  // The light shines straight down, so toLight, which points back at it, is straight up.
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
  // The intensity of 2 is already multiplied into the colour, which may therefore exceed 1.
  EXPECT_NEAR(list.lightColor.r, 2.0f, 1e-5f);
  EXPECT_TRUE(list.shadows);
  ASSERT_EQ(list.ropeRanges.size(), 1u);
  // The single range covers every rope index, and the rope costs one draw call beside the cube's.
  EXPECT_EQ(list.ropeRanges[0].indexCount, list.ropes.indices.size());
  EXPECT_EQ(list.sceneDrawCalls, 2);
  // Without a material the tube is as thick as the particles.
  EXPECT_NEAR(glm::length(list.ropes.positions[0] - rope->positions()[0]), rope->particleRadius,
              1e-4f);

  // A material of its own gives the rope its colour, texture and a thicker look.
  Material twisted;
  twisted.color(Color{0.5f, 0.5f, 0.5f, 1});
  twisted.mainTexture("textures/RopeTwist.png");
  twisted.mainTextureScaleOffset(Vec4(1, 0.5f, 0, 0));
  // This property replaces the particle radius as the tube's thickness; the physics radius of the
  // rope is not touched.
  twisted.SetFloat(kRopeTubeRadiusProperty, 0.2f);
  rope->sceneObject()->AddComponent<MeshRenderer>()->sharedMaterial(&twisted);
  // No frame runs in between, so Build reads the rope's material afresh on each call.
  builder.Build(engine, list);
  ASSERT_EQ(list.ropeRanges.size(), 1u);
  EXPECT_EQ(list.ropeRanges[0].texture, "textures/RopeTwist.png");
  EXPECT_EQ(list.ropeRanges[0].uvScaleOffset, Vec4(1, 0.5f, 0, 0));
  EXPECT_NEAR(list.ropeRanges[0].color.r, LinearColor(twisted.color()).r, 1e-6f);
  EXPECT_NEAR(glm::length(list.ropes.positions[0] - rope->positions()[0]), 0.2f, 1e-4f);
}

// The same field run twice gives the same draw list, bit for bit.
TEST(FrameBuilderTest, RepeatedRunsBuildTheSameDrawList) {
  // Each run has its own Engine and field, so equal results cannot come from state left by the
  // first run.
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
      // A glm matrix stores its 16 floats in one block, so a pointer to the first reaches them
      // all.
      const float* values = &instance.model[0][0];
      flat.insert(flat.end(), values, values + 16);
    }
    for (const ParticleInstance& particle : list.particles) {
      flat.insert(flat.end(), {particle.centerSize.x, particle.centerSize.y, particle.centerSize.z,
                               particle.color.a});
    }
    // Reading front and back needs at least one rope vertex, which the field has to supply.
    flat.insert(flat.end(), {list.ropes.positions.front().x, list.ropes.positions.back().z});
    return flat;
  };
  const std::vector<float> first = run();
  // Two empty lists would also be equal, so this first makes sure that more than 33 matrices'
  // worth of values was compared.
  EXPECT_GT(first.size(), 33u * 16u);
  EXPECT_EQ(first, run());
}

TEST(FrameBuilderTest, WithoutACameraNothingButTheUiIsDrawn) {
  Engine engine;
  // Gives the scene something that could be drawn, so the empty batch list is due to the missing
  // camera.
  MakeCube(Vec3(0), nullptr);
  FrameBuilder builder;
  DrawList list;
  builder.Build(engine, list);
  EXPECT_FALSE(list.hasCamera);
  EXPECT_TRUE(list.batches.empty());
}

// The main camera's live effects, in the order they became live, run through images
// that chain from the scene to the screen; effects elsewhere or not live are left out.
TEST(ImageEffectChainTest, TheMainCamerasEffectsRunInOrderThroughChainedImages) {
  Engine engine;
  SceneObject* eye = SceneObject::Create("camera");
  eye->tag("MainCamera");
  eye->AddComponent<Camera>();
  SceneObject* other = SceneObject::Create("other camera");
  other->AddComponent<Camera>();
  Material first, second, third, fourth, disabled, elsewhere;
  auto add = [](SceneObject* on, Material& tag) {
    auto* effect = on->AddComponent<TaggedEffect>();
    effect->tag = &tag;
    return effect;
  };
  add(eye, first);
  add(eye, second);
  // Added between live effects to show that a disabled one leaves no gap in the chain.
  add(eye, disabled)->enabled(false);
  TaggedEffect* destroyed = add(eye, third);
  add(eye, fourth);
  add(other, elsewhere);
  engine.RunFrame(0.1f);

  FrameBuilder builder;
  DrawList list;
  builder.Build(engine, list);
  EXPECT_FALSE(list.depthTexture);
  // First, second, third and fourth; the disabled effect and the one on the other camera are not
  // listed.
  ASSERT_EQ(list.imageEffects.size(), 4u);
  // An effect that dies between building and drawing is skipped; the chain still ends on
  // the screen.
  Object::DestroyImmediate(destroyed);
  // The first number is the image's id, which the recorded calls refer to: 1 scene, 2 spare, 0
  // screen.
  const EffectImages images{.scene = {1, 8, 8}, .spare = {2, 8, 8}, .screen = {0, 8, 8}};
  RecordingBlitter blitter;
  // Returns how many effects ran, not how many were listed: 4 entries less the destroyed one.
  EXPECT_EQ(RunImageEffects(list.imageEffects, images, blitter), 3);
  ASSERT_EQ(blitter.calls.size(), 3u);
  // Scene and spare swap roles after each step, so no effect reads the image it writes. The last
  // live effect goes to the screen, so the dead one must be left out before the targets are
  // chosen.
  const RecordingBlitter::Call expected[] = {{1, 2, &first}, {2, 1, &second}, {1, 0, &fourth}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(blitter.calls[i].source, expected[i].source) << i;
    EXPECT_EQ(blitter.calls[i].destination, expected[i].destination) << i;
    EXPECT_EQ(blitter.calls[i].material, expected[i].material) << i;
  }

  // With the other camera as the main one, its one effect reads the scene and writes the
  // screen, and its depth request travels.
  eye->tag("Untagged");
  // Moving the tag is enough to change cameras; the next Build picks it up without a frame in
  // between.
  other->tag("MainCamera");
  other->GetComponent<Camera>()->depthTextureMode(DepthTextureMode::Depth |
                                                  DepthTextureMode::MotionVectors);
  builder.Build(engine, list);
  EXPECT_TRUE(list.depthTexture);
  RecordingBlitter single;
  EXPECT_EQ(RunImageEffects(list.imageEffects, images, single), 1);
  ASSERT_EQ(single.calls.size(), 1u);
  // A lone effect is both first and last, so it goes from scene to screen and the spare image is
  // not used.
  EXPECT_EQ(single.calls[0].source, 1);
  EXPECT_EQ(single.calls[0].destination, 0);
  EXPECT_EQ(single.calls[0].material, &elsewhere);
}

}  // namespace
