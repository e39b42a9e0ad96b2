#pragma once
#include <vector>

#include "framework/core/IAction.h"
#include "framework/core/Singleton.h"
#include "game/gameplay/Player.h"
#include "game/gameplay/UpgradeManager.h"
#include "platform/core/CallbackList.h"
#include "platform/reflect/Reflect.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeSolver.h"

namespace Game {

/// The game's hold on the rope: eases its stretching scale toward the upgraded chain
/// length each physics step, reports rope contacts with live pegs, gates the light
/// haptic pulse of cuts, and names the avatar for the pegs and the joystick.
///
/// The haptic gate opens once `hapticRate` seconds of game time have passed since the
/// last pulse and stays open until the next cut passes through it: at most one pulse per
/// `hapticRate`, and the first cut after a quiet spell always pulses.
class RopePlayer final : public Managers::Singleton<RopePlayer>, public Core::Interfaces::IAction {
  PLATFORM_OBJECT(RopePlayer)
 public:
  /// Distance below which a rope contact counts as a touch.
  static constexpr float kTouchDistance = 0.025f;

  platform::Ref<platform::RopeSolver> solver;
  platform::Ref<platform::Rope> rope;
  /// Change of the stretching scale per second.
  float stretchSpeed = 1;
  platform::Ref<Player> playerAvatar;
  /// Least seconds between two light pulses.
  float hapticRate = 0.25f;
  /// Raised for each contact nearer than kTouchDistance with a peg that has its head.
  platform::CallbackList<> OnRopeCollided;

  /// Plays the light-impact preset when the gate is open (a cut calls it once).
  void TryLightHaptic();
  /// The contact scan of one solver event.
  void ScanContacts(const std::vector<platform::RopeContact>& contacts);

  void OnCreate() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  platform::Ref<UpgradeManager> _upgradeManager;
  float _nextHapticTime = 0;
  bool _canTriggerLightHaptic = false;
};

}  // namespace Game
