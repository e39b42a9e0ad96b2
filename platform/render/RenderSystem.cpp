#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"

namespace platform {

RenderSystem::RenderSystem(Engine& engine) : _engine(engine) {}

RenderSystem& RenderSystem::Get() {
  return Engine::Current().GetSystem<RenderSystem>();
}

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
  _renderers.push_back(&renderer);
}
void RenderSystem::Unregister(Renderer& renderer) {
  std::erase(_renderers, &renderer);
}
void RenderSystem::Register(Light& light) {
  _lights.push_back(&light);
}
void RenderSystem::Unregister(Light& light) {
  std::erase(_lights, &light);
}

int RenderSystem::AddImageEffect(ImageEffectRequest request) {
  const int handle = _nextImageEffect++;
  _imageEffects.emplace_back(handle, std::move(request));
  return handle;
}

void RenderSystem::RemoveImageEffect(int handle) {
  std::erase_if(_imageEffects, [handle](const auto& entry) { return entry.first == handle; });
}

std::vector<const ImageEffectRequest*> RenderSystem::imageEffects() const {
  std::vector<const ImageEffectRequest*> requests;
  requests.reserve(_imageEffects.size());
  for (const auto& entry : _imageEffects) requests.push_back(&entry.second);
  return requests;
}

}  // namespace platform
