/*
 * Compares the rope's stretch with a blended threshold and raises an event when the result flips.
 * Update writes _ropeTension and _tensionThreshold, and FixedUpdate reads them, so a physics step
 * uses the values of the latest frame and several steps within one frame see the same pair. If the
 * upgrade manager or the rope is missing, the value that depends on it keeps its last reading.
 */
#include "game/gameplay/RopeTenser.h"

#include <iterator>

#include <fmt/compile.h>
#include <fmt/format.h>

#include "game/gameplay/SourceRotator.h"
#include "game/gameplay/UpgradeManager.h"
#include "platform/core/Find.h"
#include "platform/math/Scalar.h"

PLATFORM_REGISTER_TYPE(Game::RopeTenser, "Game::RopeTenser") {
  using Game::RopeTenser;
  using platform::reflect::kPrivate;
  using platform::reflect::kPublic;
  type.Base<platform::Component>()
      .Field("force", &RopeTenser::force)
      .Range(0, 1e6)
      .Field("direction", &RopeTenser::direction)
      .Field("ropeSource", &RopeTenser::ropeSource)
      .Field("MinSpeedMinLength", &RopeTenser::MinSpeedMinLength)
      .Range(0, 1e6)
      .Field("MinSpeedMaxLength", &RopeTenser::MinSpeedMaxLength)
      .Range(0, 1e6)
      .Field("MaxSpeedMinLength", &RopeTenser::MaxSpeedMinLength)
      .Range(0, 1e6)
      .Field("MaxSpeedMaxLength", &RopeTenser::MaxSpeedMaxLength)
      .Range(0, 1e6)
      .Field("RopeTensed", &RopeTenser::RopeTensed, kPublic)
      .Field("RopeReleased", &RopeTenser::RopeReleased, kPublic)
      .Field("IsTensed", &RopeTenser::_isTensed, kPrivate)
      .Field("_rope", &RopeTenser::_rope, kPrivate)
      .Field("_ropeTension", &RopeTenser::_ropeTension, kPrivate)
      .Field("_tensionThreshold", &RopeTenser::_tensionThreshold, kPrivate)
      .Field("_rigidbody", &RopeTenser::_rigidbody, kPrivate);
}

namespace Game {

void RopeTenser::OnCreate() {
  Singleton::OnCreate();
  // A source set beforehand wins; the scene is searched only when the reference is empty.
  if (!ropeSource) {
    if (auto* rotator = platform::FindObjectOfType<SourceRotator>()) {
      ropeSource = rotator->GetComponent<platform::RigidBody>();
    }
  }
  _rigidbody = GetComponent<platform::RigidBody>();
  _rope = platform::FindObjectOfType<platform::Rope>();
}

// Blends along chain length first, then along speed. With the default corners and bounds of 3 to
// 10 for speed and 0.5 to 3 for length, a length of 1.75 gives l = 0.5, slow = 0.75 and fast =
// 1.25; a speed of 6.5 gives s = 0.5 and so a threshold of 1.0.
float RopeTenser::Threshold(float speed, float minSpeed, float maxSpeed, float chainLength,
                            float minChainLength, float maxChainLength) const {
  const float s = platform::Clamp01((speed - minSpeed) / (maxSpeed - minSpeed));
  const float l =
      platform::Clamp01((chainLength - minChainLength) / (maxChainLength - minChainLength));
  const float slow = MinSpeedMinLength + l * (MinSpeedMaxLength - MinSpeedMinLength);
  const float fast = MaxSpeedMinLength + l * (MaxSpeedMaxLength - MaxSpeedMinLength);
  return slow + s * (fast - slow);
}

void RopeTenser::Update() {
  if (const UpgradeManager* upgrades = UpgradeManager::Instance()) {
    _tensionThreshold =
        Threshold(upgrades->Speed(), upgrades->minSpeed, upgrades->maxSpeed,
                  upgrades->ChainLength(), upgrades->minChainLength, upgrades->maxChainLength);
  }
  if (const platform::Rope* rope = _rope.Get()) {
    const float scaledRest = rope->restLength() * rope->stretchingScale();
    // A rest length of 2 at scale 1.5 makes 3, so a measured length of 3.6 gives a tension of 1.2.
    // A scaled rest length of zero or less gives 0 instead of a division by zero.
    _ropeTension = scaledRest > 0 ? rope->CalculateLength() / scaledRest : 0.0f;
  }
}

void RopeTenser::FixedUpdate() {
  if (platform::RigidBody* body = _rigidbody.Get()) {
    // Without a source body the push still happens, in a fixed frame.
    const platform::Quat frame =
        ropeSource ? ropeSource->rotation() : platform::Quat(1.0f, 0.0f, 0.0f, 0.0f);
    body->AddForce(frame * direction * force, platform::ForceMode::Force);
  }
  // Stays outside the body check, so tension changes are announced even when this object has no
  // rigid body.
  ApplyTension(_ropeTension, _tensionThreshold);
}

void RopeTenser::ApplyTension(float tension, float threshold) {
  const bool tensed = tension > threshold;
  if (tensed && !_isTensed) {
    RopeTensed.Raise();
  } else if (!tensed && _isTensed) {
    RopeReleased.Raise();
  }
  // Stored after the events, so a handler that reads IsTensed during the raise still sees the
  // previous state. Storing it on each call is what limits the events to changes.
  _isTensed = tensed;
}

std::optional<std::string_view> RopeTenser::GetStats() {
  return _statsText.For({Core::StatsWord(_ropeTension), Core::StatsWord(_tensionThreshold)}, {},
                        [this](std::string& text) {
                          fmt::format_to(std::back_inserter(text),
                                         FMT_COMPILE("Rope tension: {}/{}"), _ropeTension,
                                         _tensionThreshold);
                        });
}

}  // namespace Game
