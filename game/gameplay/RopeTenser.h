#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/IStats.h"
#include "framework/core/KeptStatsText.h"
#include "framework/core/Singleton.h"
#include "platform/core/CallbackList.h"
#include "platform/math/Math.h"
#include "platform/physics/RigidBody.h"
#include "platform/reflect/Reflect.h"
#include "platform/rope/Rope.h"

namespace Game {

/// Decides whether the rope is taut: each frame it measures the rope's length against
/// its scaled rest length and blends a threshold from the upgraded speed and chain
/// length (bilinearly between four corner values); each physics step it pushes its own
/// body with a constant force in the rope source's frame and compares the two. No
/// hysteresis: a tension equal to the threshold counts as released.
class RopeTenser final : public Managers::Singleton<RopeTenser>, public Core::Interfaces::IStats {
  PLATFORM_OBJECT(RopeTenser)
 public:
  float force = 10;
  /// Direction of the force in the rope source's local frame.
  platform::Vec3 direction{0.0f, 0.0f, -1.0f};
  /// The body whose rotation gives the force's frame; else the scene's SourceRotator body.
  platform::Ref<platform::RigidBody> ropeSource;
  float MinSpeedMinLength = 0.5f;
  float MinSpeedMaxLength = 1;
  float MaxSpeedMinLength = 0.5f;
  float MaxSpeedMaxLength = 2;
  /// Raised on the change to tensed.
  platform::CallbackList<> RopeTensed;
  /// Raised on the change to released.
  platform::CallbackList<> RopeReleased;

  bool IsTensed() const { return _isTensed; }
  float RopeTension() const { return _ropeTension; }
  float TensionThreshold() const { return _tensionThreshold; }

  /// The threshold for `speed` and `chainLength` within the given bounds (values
  /// outside the bounds are clamped before blending).
  float Threshold(float speed, float minSpeed, float maxSpeed, float chainLength,
                  float minChainLength, float maxChainLength) const;
  /// Compares `tension` with `threshold`, announces a change and stores the state.
  void ApplyTension(float tension, float threshold);

  /// "Rope tension: <ratio>/<threshold>".
  std::optional<std::string_view> GetStats() override;

  void OnCreate() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  platform::Ref<platform::Rope> _rope;
  float _ropeTension = 0;
  float _tensionThreshold = 0;
  platform::Ref<platform::RigidBody> _rigidbody;
  bool _isTensed = false;
  Core::KeptStatsText<2> _statsText;
};

}  // namespace Game
