#pragma once
#include <string>

#include "framework/ui/MoneyText.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/ParticleSystem.h"

namespace Game {

class Peg;

/// What the player sees and hears of each cut and win, beyond the peg's own flight: the
/// cut sound (its pitch rising a step with each cut that follows the previous one within
/// `streakSeconds`), a burst in the kind's colour where the head comes off, `coinsPerCut` coins of
/// the money flow flying from the head to the HUD counter, a "+$N" label rising from the head, and
/// the win sound.
///
/// The counter (`moneyText`, of the Custom type) is written here: money credited while
/// coins are in flight is held back and shown in shares as the coins land, each landing
/// punching the counter and playing the coin sound; money spent, or credited with no coin
/// in flight, shows at once. Coins lost on the way (none arrive for `lostCoinSeconds`)
/// release what they held, so the counter never stays behind. Subscriptions end with it.
class PlayFeedback final : public platform::Component {
  PLATFORM_OBJECT(PlayFeedback)
 public:
  platform::Ref<UI::MoneyText> moneyText;
  /// A world-space particle system moved to each cut head and emitting `burstCount`
  /// particles in the head's colour.
  platform::Ref<platform::ParticleSystem> burst;
  int burstCount = 16;
  /// Coins each cut sends to the counter (0: none).
  int coinsPerCut = 3;
  /// The "+$N" label: a template with a Text and a WorldLabel, spawned from the pool.
  platform::Ref<platform::SceneObject> cashLabel;
  float labelRise = 1.5f;
  float labelSeconds = 0.8f;
  /// The counter's scale at the top of a punch, and the punch's length.
  float punchScale = 1.2f;
  float punchSeconds = 0.18f;
  /// Cuts closer together than this rise in pitch by `pitchStep`, up to `mostPitch`.
  float streakSeconds = 0.6f;
  float pitchStep = 0.04f;
  float mostPitch = 1.35f;
  /// Coin sounds closer together than this are skipped (a burst lands as a ripple).
  float coinSoundGap = 0.04f;
  float lostCoinSeconds = 3;

  /// The amount the counter shows.
  float shown() const { return _lastTotal - _held; }
  int coinsInFlight() const { return _inFlight; }

  void Start() override;
  void Update() override;

 private:
  void OnCut(Peg& peg);
  void OnMoneyChanged(float total);
  void OnCoinLanded();
  void Show();
  void Punch();
  void RiseLabel(const platform::Vec3& at, float amount);

  float _lastTotal = 0;
  float _held = 0;
  int _inFlight = 0;
  float _lastFlightEvent = 0;
  float _lastCut = -1e9f;
  float _lastCoinSound = -1e9f;
  int _streak = 0;
  platform::Vec3 _counterScale{1.0f};
};

}  // namespace Game
