/*
 * Moves the rope's stretching scale toward the upgraded chain length and turns solver contacts
 * into OnRopeCollided events. Start requests the upgrade manager and subscribes to the solver,
 * whose contact lists go to ScanContacts. FixedUpdate waits until both the rope and the manager
 * exist. The haptic gate is apart from both paths and is worked out only when TryLightHaptic is
 * called.
 */
#include "game/gameplay/RopePlayer.h"

#include "game/gameplay/Peg.h"
#include "platform/core/Time.h"
#include "platform/rope/RopeCollider.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tweens.h"

PLATFORM_REGISTER_TYPE(Game::RopePlayer, "Game::RopePlayer") {
  using Game::RopePlayer;
  using platform::reflect::kPrivate;
  type.Base<platform::Component>()
      .Field("solver", &RopePlayer::solver)
      .Field("rope", &RopePlayer::rope)
      .Field("stretchSpeed", &RopePlayer::stretchSpeed)
      .Range(0, 1000)
      .Field("playerAvatar", &RopePlayer::playerAvatar)
      .Field("hapticRate", &RopePlayer::hapticRate)
      .Range(0, 3600)
      .Field("OnRopeCollided", &RopePlayer::OnRopeCollided, platform::reflect::kPublic)
      .Field("_upgradeManager", &RopePlayer::_upgradeManager, kPrivate)
      .Field("_nextHapticTime", &RopePlayer::_nextHapticTime, kPrivate)
      .Field("_canTriggerLightHaptic", &RopePlayer::_canTriggerLightHaptic, kPrivate)
      .Operation("TryLightHaptic", &RopePlayer::TryLightHaptic);
}

namespace Game {

namespace {
// Flying heads, pickups and popups at the busiest moments of a sweep.
constexpr int kTweenCapacity = 500;
constexpr int kSequenceCapacity = 50;
}  // namespace

void RopePlayer::OnCreate() {
  Singleton::OnCreate();
  platform::tween::SetCapacity(kTweenCapacity, kSequenceCapacity);
}

void RopePlayer::Start() {
  _upgradeManager = UpgradeManager::Request();
  if (platform::RopeSolver* events = solver.Get()) {
    Subscribe(events->OnCollision, [this](const std::vector<platform::RopeContact>& contacts) {
      ScanContacts(contacts);
    });
  }
}

void RopePlayer::FixedUpdate() {
  platform::Rope* driven = rope.Get();
  const UpgradeManager* upgrades = _upgradeManager.Get();
  if (!driven || !upgrades) return;
  const float current = driven->stretchingScale();
  const float target = upgrades->ChainLength();
  const float step = stretchSpeed * platform::Time::fixedDeltaTime();
  // Landing exactly on the target once it is within one step keeps the scale from swinging around
  // it. With stretchSpeed 1 and a 0.02 s step, 1.00 goes to 1.02, 1.04 and then straight to 1.05.
  if (std::abs(target - current) <= step) {
    driven->stretchingScale(target);
  } else {
    driven->stretchingScale(current + (target > current ? step : -step));
  }
}

void RopePlayer::TryLightHaptic() {
  const float now = platform::Time::time();
  // A pulse at 10.0 with a rate of 0.25 closes the gate until 10.25; a call at 10.1 is dropped,
  // not queued.
  _canTriggerLightHaptic = now >= _nextHapticTime;
  if (!_canTriggerLightHaptic) return;
  platform::Haptics::Play(platform::HapticPreset::LightImpact);
  _nextHapticTime = now + hapticRate;
  _canTriggerLightHaptic = false;
}

void RopePlayer::ScanContacts(const std::vector<platform::RopeContact>& contacts) {
  for (const platform::RopeContact& contact : contacts) {
    // The negated test also skips a NaN distance, while negative distances pass as touches.
    if (!(contact.distance < kTouchDistance)) continue;
    const platform::RopeCollider* collider = platform::RopeColliders::Get(contact.colliderIndex);
    if (!collider) continue;
    const Peg* peg = collider->sceneObject()->GetComponentInParent<Peg>(true);
    // Raised per contact, so three contacts with one unbroken peg in the same list raise it three
    // times.
    if (peg && !peg->IsBroken()) OnRopeCollided.Raise();
  }
}

}  // namespace Game
