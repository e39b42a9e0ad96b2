/*
 * Turns cameras, lights, renderers, ropes and particles into one flat draw list, without drawing
 * anything. Build empties the list, picks a camera, derives its view planes and then runs the
 * collectors. The light is chosen before the meshes, because the shadow matrix needs both its
 * direction and the meshes' positions. Renderers are grouped in slots by mesh, queue and texture;
 * slots and texture indices survive between calls, while the instances in them are gathered anew
 * each time.
 */
#include "platform/backend/FrameBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeSystem.h"

namespace platform {
namespace {

// A renderer without a material draws in a light grey, as an untextured default would.
constexpr Color kDefaultColor{0.8f, 0.8f, 0.8f, 1.0f};
// A rope without a renderer of its own.
constexpr Color kRopeColor{0.35f, 0.25f, 0.15f, 1.0f};
// Queues from here on are blended, drawn after the opaque ones.
constexpr int kTransparentQueue = 2500;
// Without a light the scene is lit from above and in front, so shapes still read.
const Vec3 kDefaultToLight = glm::normalize(Vec3(0.35f, 1.0f, -0.6f));
// Fixed: the render data carries no ambient setting yet. Scenes author their sun so that
// it and this sum to about 1 on the ground, where colours then come out as authored.
constexpr float kAmbient = 0.4f;
// The shadow map covers the casters' bounds up to this radius around their centre.
constexpr float kMaxShadowRadius = 60.0f;

// The standard sRGB decoding curve: 0.5 becomes about 0.214. Channels at or below the threshold,
// negative ones included, take the straight part, so pow never gets a negative base.
float ToLinear(float channel) {
  return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}

// A negative queue on the material means it sets none, and the shader's name decides. The fallback
// of 3000 lies above kTransparentQueue, so such a material is blended; 2000 lies below it.
int QueueOf(const Material* material) {
  if (!material) return 2000;
  if (material->renderQueue() >= 0) return material->renderQueue();
  return material->shaderName().find("Transparent") != std::string::npos ? 3000 : 2000;
}

}  // namespace

// Alpha is a blend weight, not light, so it passes through unconverted.
Vec4 LinearColor(const Color& srgb) {
  return Vec4(ToLinear(srgb.r), ToLinear(srgb.g), ToLinear(srgb.b), srgb.a);
}

void FrameBuilder::Build(Engine& engine, DrawList& out) {
  out.instances.clear();
  out.batches.clear();
  out.ropes.Clear();
  out.ropeRanges.clear();
  out.particles.clear();
  out.imageEffects.clear();
  out.depthTexture = false;
  out.sceneDrawCalls = 0;
  RenderSystem& render = engine.GetSystem<RenderSystem>();

  Camera* camera = Camera::main();
  if (!camera && !render.cameras().empty()) camera = render.cameras().front();
  out.hasCamera = camera != nullptr;
  // The lists are empty at this point, but matrices, viewport and light keep their earlier values,
  // so a reader must test hasCamera first.
  if (!camera) return;
  out.view = camera->worldToCameraMatrix();
  out.projection = camera->projectionMatrix();
  out.cameraPosition = camera->transform()->position();
  const Rect pixels = camera->pixelRect();
  out.viewport = Vec4(pixels.x, pixels.y, pixels.width, pixels.height);
  out.clearColor = LinearColor(camera->backgroundColor());
  out.fogStart = camera->horizonFogStart();
  out.fogEnd = camera->horizonFogEnd();
  for (ImageEffect* effect : render.ImageEffectsOf(*camera)) out.imageEffects.emplace_back(effect);
  out.depthTexture =
      (camera->depthTextureMode() & DepthTextureMode::Depth) != DepthTextureMode::None;

  // The six planes of the view volume (clip space -w..w on each axis), normalised so a
  // bounding sphere's distance can be compared with its radius.
  const Mat4 viewProjection = out.projection * out.view;
  // GLM indexes a matrix as [column][row], so row 3 yields clip w and row `axis` yields x, y or z.
  // A point is inside when w + v >= 0 and w - v >= 0, and each of these sums is one plane whose
  // normal points inwards.
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      Vec4 plane;
      for (int column = 0; column < 4; ++column) {
        const float w = viewProjection[column][3];
        const float v = viewProjection[column][axis];
        plane[column] = side == 0 ? w + v : w - v;
      }
      _planes[static_cast<std::size_t>(axis * 2 + side)] = plane / glm::length(Vec3(plane));
    }
  }
  ChooseLight(render, out);
  CollectMeshes(render, out);
  CollectRopes(engine, out);
  CollectParticles(render, out);
}

// Paths are only appended here, so an index stays valid as part of a batch key from one frame to
// the next.
std::size_t FrameBuilder::TextureIndex(const std::string& path) {
  const auto found = std::find(_textures.begin(), _textures.end(), path);
  if (found != _textures.end()) return static_cast<std::size_t>(found - _textures.begin());
  _textures.push_back(path);
  return _textures.size() - 1;
}

// A sphere is rejected only when it lies wholly behind one plane: with radius 2, a distance of
// -1.5 is kept and -2.5 is not. Near the corners of the view a sphere just outside may still pass,
// which costs a draw but never loses a visible mesh.
bool FrameBuilder::InView(const Vec3& center, float radius) const {
  for (const Vec4& plane : _planes) {
    if (glm::dot(Vec3(plane), center) + plane.w < -radius) return false;
  }
  return true;
}

void FrameBuilder::ChooseLight(const RenderSystem& render, DrawList& out) {
  out.toLight = kDefaultToLight;
  out.lightColor = Vec3(0.9f);
  out.ambient = Vec3(kAmbient);
  out.shadows = false;
  for (const Light* light : render.lights()) {
    // The first directional light wins; other kinds are passed over, and with none the defaults
    // above stand.
    if (light->type != LightType::Directional) continue;
    // Forward is the way the light shines, so it is negated to point back at the source.
    out.toLight = -glm::normalize(light->transform()->forward());
    const Vec4 color = LinearColor(light->color);
    out.lightColor = Vec3(color) * light->intensity;
    out.shadows = light->shadows != LightShadows::None;
    break;
  }
}

void FrameBuilder::CollectMeshes(const RenderSystem& render, DrawList& out) {
  for (Slot& slot : _slots) {
    // Clearing keeps the vectors' capacity for the next frame.
    slot.visible.clear();
    slot.hidden.clear();
  }
  Vec3 low(1e30f);
  Vec3 high(-1e30f);
  for (Renderer* renderer : render.renderers()) {
    Mesh* mesh = nullptr;
    if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(renderer)) {
      mesh = skinned->sharedMesh.Get();
    } else if (auto* filter = renderer->sceneObject()->GetComponent<MeshFilter>()) {
      mesh = filter->mesh.Get();
    }
    if (!mesh) continue;
    const Material* material = renderer->sharedMaterial();
    const int queue = QueueOf(material);
    const std::size_t texture = material ? TextureIndex(material->mainTexture()) : 0;
    const ObjectId id = mesh->id();
    // The generation is part of the key, so a new mesh that reuses a dead one's index gets a slot
    // of its own.
    const BatchKey key{id.index, id.generation, queue, texture};
    auto [found, added] = _slotOf.try_emplace(key, _slots.size());
    if (added) {
      const Bounds bounds = mesh->bounds();
      _slots.push_back(Slot{.mesh = id,
                            .queue = queue,
                            .texture = texture,
                            .boundsCenter = bounds.center,
                            .boundsRadius = glm::length(bounds.extents),
                            .visible = {},
                            .hidden = {}});
    }
    // Taken after the push_back above, which may move the slots in memory.
    Slot& slot = _slots[found->second];
    const Mat4& model = renderer->transform()->localToWorldMatrix();
    const Color color =
        material && material->HasProperty(Material::kColorId) ? material->color() : kDefaultColor;
    // The columns' lengths are the scales along each axis, and the largest keeps the sphere big
    // enough: radius 1 under scales 1, 2 and 0.5 is tested as radius 2.
    const float scale = std::max(
        {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const Vec3 center(model * Vec4(slot.boundsCenter, 1.0f));
    auto& into = InView(center, slot.boundsRadius * scale) ? slot.visible : slot.hidden;
    into.push_back(MeshInstance{model, LinearColor(color),
                                material ? material->mainTextureScaleOffset() : Vec4(1, 1, 0, 0)});
    const Vec3 position(model[3]);
    low = glm::min(low, position);
    high = glm::max(high, position);
  }

  const Vec3 eye = out.cameraPosition;
  for (Slot& slot : _slots) {
    if (slot.visible.empty() && slot.hidden.empty()) continue;
    MeshBatch batch;
    batch.mesh = slot.mesh;
    batch.renderQueue = slot.queue;
    batch.texture = _textures[slot.texture];
    batch.transparent = slot.queue >= kTransparentQueue;
    batch.first = out.instances.size();
    // Visible instances are stored ahead of hidden ones. With `first` 10, three visible and two
    // hidden, the camera draws 10 to 12 and the shadow pass can draw 10 to 14.
    batch.visibleCount = slot.visible.size();
    batch.count = slot.visible.size() + slot.hidden.size();
    // One of the two lists has an entry, as empty slots were skipped above.
    const MeshInstance& front = slot.visible.empty() ? slot.hidden.front() : slot.visible.front();
    batch.distance = glm::length(Vec3(front.model[3]) - eye);
    out.instances.insert(out.instances.end(), slot.visible.begin(), slot.visible.end());
    out.instances.insert(out.instances.end(), slot.hidden.begin(), slot.hidden.end());
    out.batches.push_back(batch);
    if (batch.visibleCount > 0) ++out.sceneDrawCalls;
  }
  // Slots of meshes that died are dropped, so a long run does not collect them.
  if (_slots.size() > 2 * out.batches.size() + 16) {
    // With 10 batches the sweep waits for more than 36 slots, so it does not run every frame. A
    // live mesh that is merely unused now loses its slot too and gets a new one when it is next
    // drawn.
    std::erase_if(_slots,
                  [](const Slot& slot) { return slot.visible.empty() && slot.hidden.empty(); });
    // Erasing shifts the slots that remain, so every stored index has to be rebuilt.
    _slotOf.clear();
    for (std::size_t i = 0; i < _slots.size(); ++i) {
      _slotOf.emplace(BatchKey{_slots[i].mesh.index, _slots[i].mesh.generation, _slots[i].queue,
                               _slots[i].texture},
                      i);
    }
  }
  std::stable_sort(out.batches.begin(), out.batches.end(),
                   [](const MeshBatch& a, const MeshBatch& b) {
                     // Transparent batches go by distance alone, 20 before 5, so that nearer ones
                     // blend over farther ones; their queue is not compared. Opaque batches with
                     // equal queues keep their slot order because the sort is stable. Only batches
                     // move, so each `first` still points at the right instances.
                     if (a.transparent != b.transparent) return !a.transparent;
                     if (a.transparent) return a.distance > b.distance;
                     return a.renderQueue < b.renderQueue;
                   });

  if (out.batches.empty()) return;
  // The shadow map spans the casters (a margin for their size), capped so a far
  // straggler does not spread its texels thin.
  const Vec3 center = (low + high) * 0.5f;
  // Positions with a diagonal of 40 give a radius of 22; a diagonal of 200 would give 102 and is
  // cut to 60.
  const float radius = std::min(glm::length(high - low) * 0.5f + 2.0f, kMaxShadowRadius);
  // lookAt breaks down when up is parallel to the view direction, so a nearly vertical light uses
  // the z axis.
  const Vec3 up = std::abs(out.toLight.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  // The light's eye sits two radii from the centre, so the covered sphere lies between one and
  // three radii deep, inside the near and far planes set below.
  const Mat4 lightView = glm::lookAt(center + out.toLight * radius * 2.0f, center, up);
  out.lightViewProjection =
      glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 4.0f) * lightView;
}

void FrameBuilder::CollectRopes(Engine& engine, DrawList& out) {
  // Ten sides and four rings a segment read as round at phone distances.
  constexpr int kSides = 10;
  constexpr int kSubdivisions = 4;
  auto* ropes = engine.FindSystem<RopeSystem>();
  if (!ropes) return;
  static const int kTubeRadiusId = Material::PropertyToID(kRopeTubeRadiusProperty);
  for (Rope* rope : ropes->ropes()) {
    const Renderer* renderer = rope->sceneObject()->GetComponent<Renderer>();
    const Material* material = renderer ? renderer->sharedMaterial() : nullptr;
    // The look may be thicker than the particles that collide.
    const float radius = material && material->HasProperty(kTubeRadiusId)
                             ? material->GetFloat(kTubeRadiusId)
                             : rope->particleRadius;
    // All ropes share one index buffer, so a rope's share is the growth across AppendTube. Ranges
    // store no start: after ropes of 600 and 900 indices, the third begins at 1500, which holds
    // only while ranges stay in append order.
    const std::size_t before = out.ropes.indices.size();
    AppendTube(rope->positions(), radius, kSides, kSubdivisions, out.ropes);
    const std::size_t added = out.ropes.indices.size() - before;
    // A rope that produced no triangles gets no range and no draw call.
    if (added == 0) continue;
    RopeRange range;
    range.indexCount = added;
    range.color = LinearColor(material ? material->color() : kRopeColor);
    if (material) {
      range.texture = material->mainTexture();
      range.uvScaleOffset = material->mainTextureScaleOffset();
    }
    out.ropeRanges.push_back(std::move(range));
    ++out.sceneDrawCalls;
  }
}

void FrameBuilder::CollectParticles(const RenderSystem& render, DrawList& out) {
  for (const ParticleSystem* system : render.particleSystems()) {
    const int count = system->particleCount();
    if (count == 0) continue;
    // The scratch buffer is reused from system to system, so it is resized to exactly this one's
    // count to leave no particles of the previous system in the loop.
    _particleScratch.resize(static_cast<std::size_t>(count));
    system->GetParticles(_particleScratch);
    const bool local = system->simulationSpace == SimulationSpace::Local;
    const Mat4& toWorld = system->transform()->localToWorldMatrix();
    for (const Particle& particle : _particleScratch) {
      // Particles simulated in local space are moved to world space here; the others are there
      // already.
      const Vec3 position =
          local ? Vec3(toWorld * Vec4(particle.position, 1.0f)) : particle.position;
      Vec4 color = LinearColor(particle.startColor);
      // Particles fade out over the last third of their life.
      if (particle.startLifetime > 0) {
        // With 0.5 s left of 3 s the factor is 3 * 0.5 / 3 = 0.5; with 1 s or more left it is held
        // at 1. A particle without a lifetime skips the division and keeps its alpha.
        color.a *=
            std::clamp(3.0f * particle.remainingLifetime / particle.startLifetime, 0.0f, 1.0f);
      }
      out.particles.push_back(ParticleInstance{Vec4(position, particle.startSize), color});
    }
  }
  // The particles of all systems sit in one list and count as a single call.
  if (!out.particles.empty()) ++out.sceneDrawCalls;
}

}  // namespace platform
