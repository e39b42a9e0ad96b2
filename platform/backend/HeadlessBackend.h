#pragma once
#include <memory>

#include "platform/backend/Backend.h"
#include "platform/input/ScriptedInput.h"

namespace platform {

/// The default backend: a fixed frame delta, scripted input (or none), no drawing and
/// no window, so every run repeats exactly. Tests, the simulator and benchmarks run on it.
class HeadlessBackend final : public Backend {
 public:
  /// `frameDelta` must be above 0; `input` may be null (no input).
  explicit HeadlessBackend(float frameDelta = 1.0f / 60.0f,
                           std::unique_ptr<ScriptedInput> input = nullptr);

  void Attach(Engine& engine) override;
  void PollInput(double unscaledTime, std::vector<InputEvent>& events) override;
  float NextFrameDelta() override { return _frameDelta; }
  void Present() override {}
  bool QuitRequested() const override { return false; }

 private:
  float _frameDelta;
  std::unique_ptr<ScriptedInput> _input;
};

}  // namespace platform
