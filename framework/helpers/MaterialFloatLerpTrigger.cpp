/*
 * Runs a timed change of one material property each time the trigger fires. Trigger asks
 * ChosenMaterial for the material, then starts the routine that fits parameterType. Each routine
 * reads the start value once, writes a blend of start and target every frame and waits for the
 * next frame in between. The colour and vector routines count progress as a fraction through
 * Advance, while the float routine counts elapsed seconds.
 */
#include "framework/helpers/MaterialFloatLerpTrigger.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/math/Math.h"

PLATFORM_REGISTER_TYPE(MaterialFloatLerpTrigger, "MaterialFloatLerpTrigger") {
  type.Base<ActionTriggers::BaseTrigger>()
      .Field("propertyName", &MaterialFloatLerpTrigger::propertyName)
      .Field("parameterType", &MaterialFloatLerpTrigger::parameterType)
      .Field("mode", &MaterialFloatLerpTrigger::mode)
      .Field("globalMaterial", &MaterialFloatLerpTrigger::globalMaterial)
      .Field("skinnedMeshRenderer", &MaterialFloatLerpTrigger::skinnedMeshRenderer)
      .Field("meshRenderer", &MaterialFloatLerpTrigger::meshRenderer)
      .Field("aimValue", &MaterialFloatLerpTrigger::aimValue)
      .Field("aimValueVector", &MaterialFloatLerpTrigger::aimValueVector)
      .Field("aimValueColor", &MaterialFloatLerpTrigger::aimValueColor)
      .Field("duration", &MaterialFloatLerpTrigger::duration)
      .Field("unscaledTime", &MaterialFloatLerpTrigger::unscaledTime);
}

using platform::Color;
using platform::Material;
using platform::Ref;
using platform::Vec3;
using platform::Vec4;

// Progress runs from 0 to 1: with a length of 2 s, a frame of 0.5 s adds 0.25. The result can pass
// 1, so callers clamp it before blending.
float MaterialFloatLerpTrigger::Advance(float t, float length) const {
  // A zero duration reaches the target at once (also on a frame of no time, where the
  // quotient would be undefined).
  return length > 0 ? t + DeltaTime() / length : 1.0f;
}

float MaterialFloatLerpTrigger::DeltaTime() const {
  return unscaledTime ? platform::Time::unscaledDeltaTime() : platform::Time::deltaTime();
}

Material* MaterialFloatLerpTrigger::ChosenMaterial() {
  Material* chosen = nullptr;
  if (mode == Mode::GlobalMaterial) {
    chosen = globalMaterial.Get();
  } else if (mode == Mode::MeshRenderer) {
    if (platform::MeshRenderer* renderer = meshRenderer.Get()) chosen = renderer->material();
  } else if (platform::SkinnedMeshRenderer* renderer = skinnedMeshRenderer.Get()) {
    chosen = renderer->material();
  }
  // A missing renderer and a renderer that yields no material both end here, as does an unset
  // globalMaterial.
  if (!chosen) {
    platform::Log::Error("MaterialFloatLerpTrigger on " + sceneObject()->name() +
                         ": no material to animate for its mode");
  }
  return chosen;
}

void MaterialFloatLerpTrigger::Trigger() {
  Material* material = ChosenMaterial();
  if (!material) return;
  // The name, target and duration are handed over by value, so later edits of those fields leave a
  // running animation alone. unscaledTime is not handed over: DeltaTime reads it every frame.
  switch (parameterType) {
    case ParameterType::Color:
      StartRoutine(LerpColor(material, propertyName, aimValueColor, duration));
      break;
    case ParameterType::Vector:
      StartRoutine(LerpVector(material, propertyName, aimValueVector, duration));
      break;
    case ParameterType::Float:
      StartRoutine(LerpFloat(material, propertyName, aimValue, duration));
      break;
  }
}

platform::Routine MaterialFloatLerpTrigger::LerpColor(Ref<Material> material, std::string name,
                                                      Color target, float length) {
  if (!material) co_return;
  const Color start = material->GetColor(name);
  float t = 0;
  while (true) {
    t = Advance(t, length);
    // With a length of 1 s and frames of 0.4 s, t becomes 0.4, 0.8 and 1.2, and the last write is
    // clamped to exactly the target.
    material->SetColor(name, start + (target - start) * platform::Clamp01(t));
    co_await platform::NextFrame();
    // The test follows the wait because the material may have been destroyed meanwhile. It uses
    // the unclamped t, whose final value has already been written.
    if (t >= 1 || !material) co_return;
  }
}

platform::Routine MaterialFloatLerpTrigger::LerpVector(Ref<Material> material, std::string name,
                                                       Vec3 target, float length) {
  if (!material) co_return;
  const Vec4 current = material->GetVector(name);
  const Vec3 start(current.x, current.y, current.z);
  float t = 0;
  while (true) {
    t = Advance(t, length);
    const Vec3 value = start + (target - start) * platform::Clamp01(t);
    // Only x, y and z are animated; the fourth component is written as 0.
    material->SetVector(name, Vec4(value, 0.0f));
    co_await platform::NextFrame();
    if (t >= 1 || !material) co_return;
  }
}

platform::Routine MaterialFloatLerpTrigger::LerpFloat(Ref<Material> material, std::string name,
                                                      float target, float length) {
  if (!material) co_return;
  float elapsed = 0;
  const float start = material->GetFloat(name);
  // The body is entered only while elapsed, which begins at 0, is below length, so the division by
  // length never meets a zero.
  while (elapsed < length && material) {
    elapsed += DeltaTime();
    material->SetFloat(name, start + (target - start) * platform::Clamp01(elapsed / length));
    co_await platform::NextFrame();
  }
}

// Pairs each enumerator with its name; one added to the enum needs an entry here too.
PLATFORM_REGISTER_ENUM(MaterialFloatLerpTrigger::ParameterType,
                       "MaterialFloatLerpTrigger::ParameterType",
                       {"Float", MaterialFloatLerpTrigger::ParameterType::Float},
                       {"Vector", MaterialFloatLerpTrigger::ParameterType::Vector},
                       {"Color", MaterialFloatLerpTrigger::ParameterType::Color});

PLATFORM_REGISTER_ENUM(MaterialFloatLerpTrigger::Mode, "MaterialFloatLerpTrigger::Mode",
                       {"GlobalMaterial", MaterialFloatLerpTrigger::Mode::GlobalMaterial},
                       {"MeshRenderer", MaterialFloatLerpTrigger::Mode::MeshRenderer},
                       {"SkinnedMeshRenderer",
                        MaterialFloatLerpTrigger::Mode::SkinnedMeshRenderer});
