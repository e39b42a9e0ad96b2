/*
 * Turns cuts, money changes and coin landings into sounds, particles, labels and a HUD counter
 * that lags behind the real total. Start subscribes the handlers; OnCut launches coins and raises
 * _inFlight, OnMoneyChanged parks gains in _held while that count is above zero, and OnCoinLanded
 * releases them piece by piece. The displayed amount is _lastTotal minus _held. Update clears the
 * count and the held money when landings stop coming.
 */
#include "game/gameplay/PlayFeedback.h"

#include <algorithm>

#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "framework/helpers/MoneyFlowController.h"
#include "game/gameplay/Peg.h"
#include "game/gameplay/UpgradeManager.h"
#include "platform/core/Time.h"
#include "platform/input/Screen.h"
#include "platform/pool/ObjectPool.h"
#include "platform/services/Audio.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

PLATFORM_REGISTER_TYPE(Game::PlayFeedback, "Game::PlayFeedback") {
  using Game::PlayFeedback;
  type.Base<platform::Component>()
      .Field("moneyText", &PlayFeedback::moneyText)
      .Field("burst", &PlayFeedback::burst)
      .Field("burstCount", &PlayFeedback::burstCount)
      .Field("coinsPerCut", &PlayFeedback::coinsPerCut)
      .Field("cashLabel", &PlayFeedback::cashLabel)
      .Field("labelRise", &PlayFeedback::labelRise)
      .Field("labelSeconds", &PlayFeedback::labelSeconds)
      .Field("punchScale", &PlayFeedback::punchScale)
      .Field("punchSeconds", &PlayFeedback::punchSeconds)
      .Field("streakSeconds", &PlayFeedback::streakSeconds)
      .Field("pitchStep", &PlayFeedback::pitchStep)
      .Field("mostPitch", &PlayFeedback::mostPitch)
      .Field("coinSoundGap", &PlayFeedback::coinSoundGap)
      .Field("lostCoinSeconds", &PlayFeedback::lostCoinSeconds);
}

namespace Game {

void PlayFeedback::Start() {
  Subscribe(Peg::AnyPegCut(), [this](Peg* peg) { OnCut(*peg); });
  if (auto* hub = Managers::ActionManager::Instance()) {
    Subscribe(hub->OnGameMoneyChanged, [this](float total) { OnMoneyChanged(total); });
    Subscribe(hub->OnGameWin, [] { platform::Audio::Play("win"); });
  }
  if (auto* flow = Helpers::MoneyFlowController::Instance()) {
    Subscribe(flow->moneyDestroyed, [this] { OnCoinLanded(); });
  }
  // Read once, before a punch can run: Punch returns the counter to this scale, so a value taken
  // mid-punch would become its new resting size.
  if (UI::MoneyText* text = moneyText.Get()) _counterScale = text->transform()->localScale();
  // Without this seed the first change would be measured from zero and take in the whole starting
  // balance.
  if (auto* core = Managers::CoreManager::Instance()) _lastTotal = core->GameMoney();
  Show();
}

void PlayFeedback::Update() {
  // Each launch and each landing restarts the clock, so the timeout measures silence, not the
  // length of a flight.
  if (_inFlight > 0 && platform::Time::time() - _lastFlightEvent > lostCoinSeconds) {
    _inFlight = 0;
    _held = 0;
    Show();
  }
}

void PlayFeedback::OnCut(Peg& peg) {
  const float now = platform::Time::time();
  // The first cut plays at pitch 1, as _lastCut starts far in the past. With the defaults the
  // third quick cut plays at 1.08; the tenth would reach 1.36 and is capped at 1.35.
  _streak = now - _lastCut < streakSeconds ? _streak + 1 : 0;
  _lastCut = now;
  platform::Audio::Play("cut", std::min(mostPitch, 1.0f + pitchStep * static_cast<float>(_streak)));

  const PegHead* head = peg.CurrentHead();
  const platform::Vec3 at = head ? head->transform()->position() : peg.transform()->position();
  if (platform::ParticleSystem* sparks = burst.Get(); sparks && burstCount > 0) {
    sparks->transform()->position(at);
    sparks->startColor = peg.HeadColor();
    sparks->Emit(burstCount);
  }
  auto* flow = Helpers::MoneyFlowController::Instance();
  UI::MoneyText* text = moneyText.Get();
  if (flow && text && coinsPerCut > 0 && platform::Screen::width() > 0) {
    // Aim at the counter as it is laid out now (the window may have changed shape).
    const platform::Rect rect = text->GetComponent<platform::RectTransform>()->screenRect();
    flow->ViewPortAim =
        platform::Vec2((rect.x + rect.width / 2) / static_cast<float>(platform::Screen::width()),
                       (rect.y + rect.height / 2) / static_cast<float>(platform::Screen::height()));
    flow->Burst(at, coinsPerCut);
    // Adds to coins still flying from earlier cuts. If there are none, a gain reported before this
    // line shows at once instead of being held.
    _inFlight += coinsPerCut;
    _lastFlightEvent = now;
  }
  const PegData* kind = peg.data.Get();
  const UpgradeManager* upgrades = UpgradeManager::Instance();
  if (kind && upgrades) RiseLabel(at, kind->moneyValue * upgrades->Income());
}

void PlayFeedback::OnMoneyChanged(float total) {
  const float change = total - _lastTotal;
  _lastTotal = total;
  // A loss skips the hold and leaves _held alone: at a total of 100 with 30 held the counter shows
  // 70, and spending 20 makes it 50.
  if (change > 0 && _inFlight > 0) {
    // _lastTotal has grown by the same amount, so the shown value is unchanged and needs no
    // redraw.
    _held += change;
    return;
  }
  Show();
}

void PlayFeedback::OnCoinLanded() {
  // Ignores landings that come after Update has given up on the coins, and keeps the division
  // below from a zero count.
  if (_inFlight <= 0) return;
  _lastFlightEvent = platform::Time::time();
  // Each landing shows its share of what is held; the last one shows the rest.
  const float share = _held / static_cast<float>(_inFlight);
  --_inFlight;
  // With 30 held and three coins, the first landing releases 10; if 20 more is credited then, the
  // other two release 20 each. The last one sets an exact zero, so rounding leaves no remainder
  // held.
  _held = _inFlight == 0 ? 0.0f : _held - share;
  Show();
  Punch();
  const float now = platform::Time::time();
  if (now - _lastCoinSound >= coinSoundGap) {
    _lastCoinSound = now;
    platform::Audio::Play("coin");
  }
}

void PlayFeedback::Show() {
  if (UI::MoneyText* text = moneyText.Get()) text->SetMoneyField(shown());
}

void PlayFeedback::Punch() {
  UI::MoneyText* text = moneyText.Get();
  if (!text || punchSeconds <= 0) return;
  platform::Transform* counter = text->transform();
  // A new punch starts from rest, so overlapping landings never ratchet the scale up.
  platform::tween::Kill(counter);
  counter->localScale(_counterScale);
  platform::tween::NewSequence()
      .Append(platform::tween::ScaleLocal(counter, _counterScale * punchScale, punchSeconds / 3))
      .Append(platform::tween::ScaleLocal(counter, _counterScale, punchSeconds * 2 / 3)
                  .SetEase(platform::tween::Ease::OutBack));
}

void PlayFeedback::RiseLabel(const platform::Vec3& at, float amount) {
  const platform::SceneObject* prefab = cashLabel.Get();
  if (!prefab || labelSeconds <= 0) return;
  platform::SceneObject* label =
      platform::ObjectPool::Get().Spawn(prefab, at, platform::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (!label) return;
  platform::Text* text = label->GetComponent<platform::Text>();
  if (text) {
    text->text = "+$" + UI::MoneyText::Format(amount, 0);
    // A label reused from the pool may still have the zero alpha of its last fade.
    text->color.a = 1;
  }
  // The tween outlives this call, so its callbacks hold Refs and test them: a label destroyed
  // midway is neither faded further nor returned to the pool.
  const platform::Ref<platform::SceneObject> labelRef = label;
  const platform::Ref<platform::Text> textRef = text;
  platform::tween::NewSequence()
      .Append(platform::tween::MoveBy(label->transform(), platform::Vec3(0, labelRise, 0),
                                      labelSeconds))
      .Join(platform::tween::Value([textRef] { return textRef ? textRef->color.a : 0.0f; },
                                   [textRef](float alpha) {
                                     if (textRef) textRef->color.a = alpha;
                                   },
                                   0.0f, labelSeconds / 2, text)
                .SetDelay(labelSeconds / 2))
      .OnComplete([labelRef] {
        if (platform::SceneObject* done = labelRef.Get()) platform::ObjectPool::Get().Return(done);
      });
}

}  // namespace Game
