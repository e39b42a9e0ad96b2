/*
 * Keeps the lists of live components that drawing reads, and steps the particle systems once per
 * Render phase. Components add and remove themselves as they are enabled and disabled. Renderers
 * and labels use RegistrationList for quick removal; the other kinds use plain vectors, where
 * removal searches the list but keeps the order.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldLabel.h"

namespace platform {

RenderSystem::RenderSystem(Engine& engine) : _engine(engine) {}

RenderSystem& RenderSystem::Get() {
  return Engine::Current().GetSystem<RenderSystem>();
}

// Gives nullptr both when there is no current engine and when the engine has no render system yet,
// so callers must test the result.
RenderSystem* RenderSystem::Find() {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->FindSystem<RenderSystem>() : nullptr;
}

void RenderSystem::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Render) return;
  const float delta = _engine.time().deltaTime;
  // Simulation runs no user code, so the list cannot change during the pass.
  for (ParticleSystem* system : _particleSystems) system->Simulate(delta);
}

// Duplicates are not checked: a camera registered twice is listed twice, and one Unregister
// removes both entries.
void RenderSystem::Register(Camera& camera) {
  _cameras.push_back(&camera);
}
void RenderSystem::Unregister(Camera& camera) {
  std::erase(_cameras, &camera);
}
void RenderSystem::Register(ParticleSystem& system) {
  _particleSystems.push_back(&system);
}
void RenderSystem::Unregister(ParticleSystem& system) {
  std::erase(_particleSystems, &system);
}
void RenderSystem::Register(Renderer& renderer) {
  _renderers.Add(renderer);
}
void RenderSystem::Unregister(Renderer& renderer) {
  _renderers.Remove(renderer);
}
// Reading may close holes and renumber slots, so do not hold the reference across registrations or
// removals.
const std::vector<Renderer*>& RenderSystem::renderers() const {
  return _renderers.members();
}
void RenderSystem::Register(Light& light) {
  _lights.push_back(&light);
}
void RenderSystem::Unregister(Light& light) {
  std::erase(_lights, &light);
}

void RenderSystem::Register(WorldLabel& label) {
  _labels.Add(label);
}
void RenderSystem::Unregister(WorldLabel& label) {
  _labels.Remove(label);
}
const std::vector<WorldLabel*>& RenderSystem::labels() const {
  return _labels.members();
}

void RenderSystem::Register(ImageEffect& effect) {
  _imageEffects.push_back(&effect);
}
void RenderSystem::Unregister(ImageEffect& effect) {
  std::erase(_imageEffects, &effect);
}

// Builds a new vector on each call by matching scene objects; it is empty when the camera has no
// effects.
std::vector<ImageEffect*> RenderSystem::ImageEffectsOf(const Camera& camera) const {
  std::vector<ImageEffect*> effects;
  for (ImageEffect* effect : _imageEffects) {
    if (effect->sceneObject() == camera.sceneObject()) effects.push_back(effect);
  }
  return effects;
}

}  // namespace platform
