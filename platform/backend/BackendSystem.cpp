#include "platform/backend/BackendSystem.h"

#include "platform/backend/HeadlessBackend.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"

namespace platform {
namespace {

// The input system owns its source; the source shares the backend with this system.
class BackendInput final : public InputSource {
 public:
  explicit BackendInput(std::shared_ptr<Backend> backend) : _backend(std::move(backend)) {}
  void Poll(double unscaledTime, std::vector<InputEvent>& events) override {
    _backend->PollInput(unscaledTime, events);
  }

 private:
  std::shared_ptr<Backend> _backend;
};

}  // namespace

// The render system is made first, so that its Render phase (particles) runs before
// the drawing here.
BackendSystem::BackendSystem(Engine& engine) : _engine(engine) {
  engine.GetSystem<RenderSystem>();
  Use(nullptr);
}

BackendSystem& BackendSystem::Get() {
  return Engine::Current().GetSystem<BackendSystem>();
}

void BackendSystem::Use(std::unique_ptr<Backend> backend) {
  InputSystem& input = _engine.GetSystem<InputSystem>();
  input.SetSource(nullptr);
  if (backend) {
    _backend = std::move(backend);
  } else {
    _backend = std::make_shared<HeadlessBackend>();
  }
  _backend->Attach(_engine);
  input.SetSource(std::make_unique<BackendInput>(_backend));
}

void BackendSystem::OnPhase(FramePhase phase) {
  if (phase == FramePhase::Render) _backend->Present();
}

}  // namespace platform
