#pragma once
#include <string>

#include "framework/helpers/BaseTrigger.h"
#include "platform/core/Routine.h"
#include "platform/math/Color.h"
#include "platform/math/Types.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

/// Animates one shader property of a material (a float, a vector or a colour) from its
/// current value to an authored target over `duration` each time its named hub event
/// is raised. Mode GlobalMaterial changes the shared asset (every user of it, for the
/// rest of the run); the renderer modes change that renderer's own copy. A new trigger
/// does not stop a running animation: both write every frame until they end.
class MaterialFloatLerpTrigger final : public ActionTriggers::BaseTrigger {
  PLATFORM_OBJECT(MaterialFloatLerpTrigger)
 public:
  enum class Mode { GlobalMaterial = 0, MeshRenderer = 1, SkinnedMeshRenderer = 2 };
  enum class ParameterType { Float = 0, Vector = 1, Color = 2 };

  std::string propertyName;
  ParameterType parameterType = ParameterType::Float;
  Mode mode = Mode::GlobalMaterial;
  platform::Ref<platform::Material> globalMaterial;
  platform::Ref<platform::SkinnedMeshRenderer> skinnedMeshRenderer;
  platform::Ref<platform::MeshRenderer> meshRenderer;
  float aimValue = 0;
  platform::Vec3 aimValueVector{0.0f};
  platform::Color aimValueColor;
  float duration = 0;
  /// Advance with the unscaled frame time (runs on while the game is paused).
  bool unscaledTime = false;

 protected:
  void Trigger() override;

 private:
  float DeltaTime() const;
  /// The colour and vector routines' progress after one more frame.
  float Advance(float t, float length) const;
  /// The material `mode` names; nullptr (error logged) when it has none.
  platform::Material* ChosenMaterial();
  platform::Routine LerpFloat(platform::Ref<platform::Material> material, std::string name,
                              float target, float length);
  platform::Routine LerpVector(platform::Ref<platform::Material> material, std::string name,
                               platform::Vec3 target, float length);
  platform::Routine LerpColor(platform::Ref<platform::Material> material, std::string name,
                              platform::Color target, float length);
};
