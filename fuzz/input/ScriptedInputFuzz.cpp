// Feeds arbitrary text to the scripted-input reader; a timeline it accepts is played
// through the input system for a few frames: nothing may crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/TouchInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::CaptureLog log;
  std::string error;
  std::optional<platform::ScriptedInput> script = platform::ScriptedInput::Parse(
      std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
  if (!script) return 0;
  platform::Engine engine;
  platform::SceneObject::Create("Touch")->AddComponent<platform::TouchInput>();
  platform::InputSystem::Get().SetSource(
      std::make_unique<platform::ScriptedInput>(std::move(*script)));
  for (int frame = 0; frame < 8; ++frame) engine.RunFrame(0.25f);
  return 0;
}
