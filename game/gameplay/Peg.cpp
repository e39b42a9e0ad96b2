/*
 * Runs one peg through being locked, standing, cut and regrown. Start grows the first head and
 * judges the chain strength level, which switches between the dynamic parts and a static
 * look-alike with a lock. While unlocked, Update compares the head's lean and the stem's spin with
 * thresholds; CutHead then starts CutRoutine, which releases the head, pays out, waits and
 * restores. Update disables the component when there is nothing to check, so code that gives it
 * work must enable it again, as SetNearestElement, CutHead and OnChainStrengthChanged do.
 */
#include "game/gameplay/Peg.h"

#include <cstdint>
#include <vector>

#include "framework/core/CoreManager.h"
#include "game/gameplay/ColorizeRenderers.h"
#include "game/gameplay/PlayTally.h"
#include "game/gameplay/RopePlayer.h"
#include "game/gameplay/RopeTenser.h"
#include "platform/core/Find.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Random.h"
#include "platform/math/Vector.h"
#include "platform/physics/Physics.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/tween/Tweens.h"

PLATFORM_REGISTER_TYPE(Game::Peg, "Game::Peg") {
  using Game::Peg;
  using platform::reflect::kPrivate;
  using platform::reflect::kPublic;
  type.Base<platform::Component>()
      .Field("data", &Peg::data)
      .Field("cutParams", &Peg::cutParams)
      .Field("remoteConfigDataKey", &Peg::remoteConfigDataKey)
      .Field("baseParent", &Peg::baseParent)
      .Field("headJoint", &Peg::headJoint)
      .Field("staticParent", &Peg::staticParent)
      .Field("lockIcon", &Peg::lockIcon)
      .Field("lockPrefab", &Peg::lockPrefab)
      .Field("restoreDelay", &Peg::restoreDelay)
      .Range(0, 3600)
      .Field("destroyForce", &Peg::destroyForce)
      .Range(0, 1e4)
      .Field("destroyScale", &Peg::destroyScale)
      .Field("destroyColor", &Peg::destroyColor)
      .Field("destroyDuration", &Peg::destroyDuration)
      .Range(0, 3600)
      .Field("destroyScaleDuration", &Peg::destroyScaleDuration)
      .Range(0, 3600)
      .Field("minDestroyVariance", &Peg::minDestroyVariance)
      .Range(0, 1e4)
      .Field("maxDestroyVariance", &Peg::maxDestroyVariance)
      .Range(0, 1e4)
      .Field("moneyPrefab", &Peg::moneyPrefab)
      .Field("moneyUpForce", &Peg::moneyUpForce)
      .Range(0, 1e4)
      .Field("moneyAppearDuration", &Peg::moneyAppearDuration)
      .Range(0, 3600)
      .Field("moneyJumpPower", &Peg::moneyJumpPower)
      .Range(0, 1e4)
      .Field("moneyJumpDuration", &Peg::moneyJumpDuration)
      .Range(0, 3600)
      .Field("levelText", &Peg::levelText)
      .Field("_upgradeManager", &Peg::_upgradeManager, kPrivate)
      .Field("_currentHead", &Peg::_currentHead, kPrivate)
      .Field("_strandColliderEnabled", &Peg::_strandColliderEnabled, kPrivate)
      .Field("_isChainStrengthEnough", &Peg::_isChainStrengthEnough, kPrivate)
      .Field("_headJointRigidbody", &Peg::_headJointRigidbody, kPrivate)
      .Field("_defaultPosition", &Peg::_defaultPosition, kPrivate)
      .Field("_defaultRotation", &Peg::_defaultRotation, kPrivate)
      .Field("_staticVariant", &Peg::_staticVariant, kPrivate)
      .Field("onPegCut", &Peg::onPegCut, kPublic)
      .Field("onPegRestored", &Peg::onPegRestored, kPublic)
      .Field("cutParticle", &Peg::cutParticle)
      .Operation("CutHead", &Peg::CutHead)
      .Operation("SetDynamic", &Peg::SetDynamic)
      .Operation("FixRotation", &Peg::FixRotation)
      .Operation("SetStrandColliderEnabled", &Peg::SetStrandColliderEnabled);
}

namespace Game {

namespace {
constexpr float kRegrowSeconds = 0.25f;

// Advances whenever a peg comes to life or goes, so OnField walks the scene only then.
std::uint64_t g_pegGeneration = 0;

// The peg list with the engine and generation it was gathered under; a mismatch in either makes it
// stale.
struct FieldCache {
  const platform::Engine* engine = nullptr;
  std::uint64_t generation = 0;
  std::vector<Peg*> pegs;
};
}  // namespace

// Counted in the destructor because the cache in OnField holds raw pointers: once a peg is freed,
// the next call must gather the list again before touching it.
Peg::~Peg() {
  ++g_pegGeneration;
}

void Peg::OnCreate() {
  ++g_pegGeneration;
  if (platform::ConfigurableJoint* joint = headJoint.Get()) {
    platform::RigidBody* body = joint->GetComponent<platform::RigidBody>();
    _headJointRigidbody = body;
    if (body) {
      body->isKinematic(false);
      // The authored pose is saved before any simulation moves the stem; FixRotation returns to it
      // before each new head grows.
      _defaultPosition = body->position();
      _defaultRotation = body->rotation();
    }
  }
}

void Peg::Start() {
  UpgradeManager* upgrades = UpgradeManager::Request();
  _upgradeManager = upgrades;
  _ropeTenser = RopeTenser::Instance();
  Rank* strength = upgrades ? upgrades->chainStrength.Get() : nullptr;
  if (strength) {
    Subscribe(strength->OnLevelChanged, [this](int level) { OnChainStrengthChanged(level); });
  }
  LabelLevel();
  // The first head is in place before the strength check below, so a locked peg's head is hidden
  // along with the joint object it hangs under.
  Restore(HeadGrowth::LooksOnly);
  _freshStem = true;
  FetchCutParams();
  // Without a chain strength rank the peg is judged at level 0, so only a kind whose minimum is 0
  // or less is unlocked.
  OnChainStrengthChanged(strength ? strength->Level() : 0);
}

void Peg::OnDestroy() {
  // The look-alike may hang under an assigned staticParent, which nothing here requires to be a
  // child of this peg, so it is destroyed explicitly.
  if (platform::SceneObject* variant = _staticVariant.Get()) platform::Object::Destroy(variant);
}

void Peg::FetchCutParams() {
  PegCutParams* params = cutParams.Get();
  if (!params) return;
  const platform::AppConfig& config = platform::RemoteConfigService::Get().appConfig();
  // Without a remote value the authored parameters stay. With one, the object behind cutParams is
  // overwritten in place, so every peg that refers to the same object sees the change.
  if (!config.GetValue(remoteConfigDataKey)) return;
  params->Overwrite(config.GetJson(remoteConfigDataKey, "{}"), remoteConfigDataKey);
}

void Peg::OnChainStrengthChanged(int newLevel) {
  const PegData* kind = data.Get();
  // The minimum is inclusive: with a minimum of 3, level 2 is locked and level 3 is unlocked. A
  // peg without data stays locked at every level.
  _isChainStrengthEnough = kind && newLevel >= kind->minChainStrengthRankLevel;
  SetDynamic(_isChainStrengthEnough);
  // Update switched the component off while the peg was locked, so unlocking has to switch it back
  // on.
  if (_isChainStrengthEnough) enabled(true);
}

// Shows either the dynamic parts (true) or the static look-alike and lock (false). It changes only
// what is shown and how it collides; _isChainStrengthEnough, which gates cutting in Update, is
// left to the caller.
void Peg::SetDynamic(bool value) {
  platform::ConfigurableJoint* joint = headJoint.Get();
  if (joint) joint->enableCollision(value);
  if (baseParent) baseParent->sceneObject()->SetActive(value);
  if (joint) joint->sceneObject()->SetActive(value);
  if (staticParent) staticParent->sceneObject()->SetActive(!value);
  if (!value) {
    MakeLookAlike();
    MakeLock();
  }
  // This follows MakeLock so that a lock created just now is switched along with an authored one.
  if (lockIcon) lockIcon->sceneObject()->SetActive(!value);
  std::vector<ColorizeRenderers*> colorizers;
  // Gathered after the look-alike and the lock are made, so that colorizers inside those copies
  // can be reached too.
  sceneObject()->GetComponentsInChildren(colorizers);
  for (ColorizeRenderers* colorizer : colorizers) {
    if (value) {
      colorizer->ResetRendererColors();
    } else {
      colorizer->SetRendererColorsDisabled();
    }
  }
}

void Peg::MakeLookAlike() {
  // Made when the peg is first shown locked, not at start: most pegs of a field never
  // are, and each copy holds objects, colliders and materials of its own.
  if (_staticVariant) return;
  const PegData* kind = data.Get();
  if (!kind || !kind->staticPrefab) return;
  if (!staticParent) {
    // Its parent comes with it: an unlocked peg carries no empty object for either.
    platform::SceneObject* parent = platform::SceneObject::Create("Static");
    // Passing false keeps the new object's local pose, so it sits exactly on the peg.
    parent->transform()->SetParent(transform(), false);
    staticParent = parent->transform();
  }
  _staticVariant = platform::SceneObject::Instantiate(*kind->staticPrefab, staticParent.Get());
}

void Peg::MakeLock() {
  // Like the look-alike: only a peg shown locked needs its lock.
  if (lockIcon || !lockPrefab) return;
  platform::SceneObject* lock = platform::SceneObject::Instantiate(*lockPrefab, transform());
  lockIcon = lock->transform();
  levelText = lock->GetComponentInChildren<platform::Text>();
  // The label written in Start came before this text existed, so it is written again. A minimum
  // level of 4 reads "L.4".
  LabelLevel();
}

void Peg::LabelLevel() {
  const PegData* kind = data.Get();
  if (platform::Text* text = levelText.Get(); text && kind && text->sceneObject()->activeSelf()) {
    text->text = "L." + std::to_string(kind->minChainStrengthRankLevel);
  }
}

std::vector<Peg*> Peg::OnField() {
  // Every peg in scene order, found again only after a peg came or went: the scene
  // holds many more objects than pegs, and the bot asks every frame.
  static FieldCache cache;
  const platform::Engine* engine = &platform::Engine::Current();
  if (cache.engine != engine || cache.generation != g_pegGeneration) {
    // Inactive pegs are cached as well, so a peg that is merely switched on or off needs no new
    // scene search; the filter below checks the state on each call.
    cache.pegs = platform::FindObjectsOfType<Peg>(true);
    cache.engine = engine;
    cache.generation = g_pegGeneration;
  }
  std::vector<Peg*> pegs;
  pegs.reserve(cache.pegs.size());
  for (Peg* peg : cache.pegs) {
    if (peg->sceneObject()->activeInHierarchy()) pegs.push_back(peg);
  }
  return pegs;
}

void Peg::Update() {
  const PegCutParams* params = cutParams.Get();
  // Nothing to check for a locked peg, nor for a stem at rest with no rope near it (its
  // spring holds it upright): the peg leaves the per-frame list until its kind unlocks,
  // the rope comes near again (SetNearestElement) or code cuts it, so the untouched
  // bulk of a large field costs nothing per frame.
  if (!_isChainStrengthEnough || !data || !params) {
    enabled(false);
    return;
  }
  if (_overlappingElements.empty() && !IsCutting()) {
    // A stem moved by code wakes at the next step.
    if (const platform::RigidBody* stem = _headJointRigidbody.Get();
        stem && stem->IsSleeping() && !stem->transform()->moveQueued()) {
      enabled(false);
      return;
    }
  }
  const RopeTenser* tenser = _ropeTenser.Get();
  // Without a tenser the rope counts as released.
  if (tenser && tenser->IsTensed()) {
    CheckAngle(params->cutAngleTensed);
    CheckSpin(params->pegAngularSpeedThresholdTensed);
  } else {
    CheckAngle(params->cutAngleReleased);
    // If the angle check has just cut the head, the guards in CheckSpin stop a second cut in the
    // same frame.
    CheckSpin(params->pegAngularSpeedThresholdReleased);
  }
}

void Peg::FixedUpdate() {
  if (!_freshStem) return;
  // Cleared before the test, so this is a single chance: a stem already touched by the rope at the
  // first step is not put to sleep here later.
  _freshStem = false;
  // A fresh stem stands still in its joint's rest pose: it starts asleep, as it would
  // settle, rather than awake through the simulation's stillness delay. Before the
  // first step it has never been simulated; anything that touches or moves it in the
  // step wakes it.
  if (platform::RigidBody* stem = _headJointRigidbody.Get();
      stem && _overlappingElements.empty() && !IsCutting()) {
    stem->Sleep();
  }
}

void Peg::CheckAngle(float threshold) {
  // A negative threshold turns the check off. The head is used below without a null test, so
  // IsBroken must have ruled out a missing one first.
  if (threshold < 0 || IsBroken() || IsCutting()) return;
  const PegHead* head = _currentHead.Get();
  // Measures the lean from world up in any direction; the comparison is strict, so a lean equal to
  // the threshold does not cut.
  if (platform::Angle(head->transform()->up(), platform::Vec3(0, 1, 0)) > threshold) CutHead();
}

void Peg::CheckSpin(float threshold) {
  if (threshold < 0 || IsBroken() || IsCutting()) return;
  const platform::RigidBody* stem = _headJointRigidbody.Get();
  // Uses the total spin over all axes: an angular velocity of (3, 0, 4) has magnitude 5, which
  // passes a threshold of 4 but not one of 5.
  if (stem && platform::Magnitude(stem->angularVelocity()) > threshold) CutHead();
}

platform::CallbackList<Peg*>& Peg::AnyPegCut() {
  static platform::CallbackList<Peg*> list;
  return list;
}

platform::Color Peg::HeadColor() const {
  const PegHead* head = _currentHead.Get();
  const auto* look =
      head ? head->sceneObject()->GetComponentInChildren<platform::MeshRenderer>() : nullptr;
  // Reads the shared material so that asking for the colour does not give the renderer a copy of
  // its own. White stands in when the head, renderer or material is missing.
  const platform::Material* material = look ? look->sharedMaterial() : nullptr;
  return material ? material->color() : platform::Color::white;
}

void Peg::CutHead() {
  if (IsBroken() || IsCutting()) return;
  // The routine belongs to this component, which may be resting (see Update).
  enabled(true);
  // Raised before the routine starts, while _currentHead still refers to the head, so listeners
  // can read HeadColor().
  AnyPegCut().Raise(this);
  _cutCoroutine = StartRoutine(CutRoutine());
  PlayTally::Get().CountCut();
  if (platform::ParticleSystem* particle = cutParticle.Get()) particle->Play();
  onPegCut.Raise();
}

// Carries a cut from release to regrowth. The peg has no current head during the restoreDelay
// wait, and the Restore call at the end also clears _cutCoroutine, which ends the cut.
platform::Routine Peg::CutRoutine() {
  if (platform::RigidBody* stem = _headJointRigidbody.Get()) {
    // The stem is stopped so that the motion that broke the head does not carry on into the wait.
    stem->isKinematic(false);
    stem->velocity(platform::Vec3(0.0f));
    stem->angularVelocity(platform::Vec3(0.0f));
  }
  const float r1 = platform::Random::Range(minDestroyVariance, maxDestroyVariance);
  const float r2 = platform::Random::Range(minDestroyVariance, maxDestroyVariance);
  const float r3 = platform::Random::Range(minDestroyVariance, maxDestroyVariance);
  const float duration = destroyDuration * r1;
  if (PegHead* head = _currentHead.Get()) {
    // With a destroyDuration of 2, r1 of 1.5 and r3 of 0.5, duration is 3 and the last argument is
    // 3 + 1.5 = 4.5; r2 varies only the force.
    head->Cut(destroyColor, duration, destroyForce * r2, destroyScale, destroyScaleDuration,
              duration + duration * r3);
  }
  // Dropped before the wait so that later calls on this peg no longer act on the severed head.
  _currentHead.Reset();
  PayOut(moneyUpForce, moneyAppearDuration, moneyJumpPower, moneyJumpDuration);
  if (RopePlayer* rope = RopePlayer::Instance()) rope->TryLightHaptic();
  co_await platform::WaitSeconds(restoreDelay);
  // The stem goes back to its saved pose first, because the new head is created under the joint
  // and would otherwise start out tilted.
  FixRotation();
  Restore(HeadGrowth::WholeHead);
}

namespace {

void GrowIn(platform::Transform& grown) {
  // The target scale must be read before the transform is shrunk to zero. OutBack overshoots the
  // full size briefly and then settles on it.
  const platform::Vec3 fullScale = grown.localScale();
  grown.localScale(platform::Vec3(0.0f));
  platform::tween::ScaleLocal(&grown, fullScale, kRegrowSeconds)
      .SetEase(platform::tween::Ease::OutBack);
}

}  // namespace

// Makes a new head from the kind's template and grows it in. Even when no head can be made, the
// peg still announces its restoration and clears the cut routine.
void Peg::Restore(HeadGrowth growth) {
  const PegData* kind = data.Get();
  platform::ConfigurableJoint* joint = headJoint.Get();
  if (kind && kind->headPrefab && joint) {
    const platform::SceneObject& prefab = *kind->headPrefab;
    platform::SceneObject* copy = platform::SceneObject::Instantiate(prefab, joint->transform());
    PegHead* head = copy->GetComponent<PegHead>();
    if (!head) {
      platform::Log::Error("Head template without a PegHead: " + prefab.name());
      // A copy without a PegHead could never be cut or replaced through _currentHead, so it is not
      // left in the scene.
      platform::Object::Destroy(copy);
    } else {
      _currentHead = head;
      // A new head starts with its template's setting, so the last state asked of this peg is
      // applied to it.
      head->SetStrandCollider(_strandColliderEnabled);
      if (const int alive = platform::Physics::NameToLayer("PegHeadAlive"); alive >= 0) {
        copy->layer(alive);
      }
      if (growth == HeadGrowth::LooksOnly) {
        // The collider comes at full size, so the resting stem it belongs to is not
        // reshaped awake; what is drawn grows in as a whole head would.
        for (platform::Transform* look : copy->transform()->children()) GrowIn(*look);
      } else {
        GrowIn(*copy->transform());
      }
    }
  }
  onPegRestored.Raise();
  _cutCoroutine = {};
}

namespace {

void Credit(const PegData* kind, const UpgradeManager* upgrades) {
  auto* core = Managers::CoreManager::Instance();
  if (!core || !kind || !upgrades) return;
  // A moneyValue of 5 with an income factor of 1.5 credits 7.5. The tally counts the same amount,
  // and only when there is a manager to receive it.
  const float amount = kind->moneyValue * upgrades->Income();
  core->EarnMoney(amount);
  PlayTally::Get().CountPayout(amount);
}

}  // namespace

// Sends a pooled pickup up from the stem and over to the avatar, and credits the money when the
// animation completes. Without a pickup the credit is immediate.
void Peg::PayOut(float upForce, float appearDuration, float jumpPower, float jumpDuration) {
  const platform::SceneObject* prefab = moneyPrefab.Get();
  const platform::RigidBody* stem = _headJointRigidbody.Get();
  const RopePlayer* rope = RopePlayer::Instance();
  platform::SceneObject* pickup =
      prefab && stem ? platform::ObjectPool::Get().Spawn(prefab, stem->transform()->position(),
                                                         platform::Quat(1.0f, 0.0f, 0.0f, 0.0f))
                     : nullptr;
  if (!pickup) {
    // The pickup only pictures the money: without one the payout is credited at once.
    static bool warned = false;
    if (!warned) {
      warned = true;
      platform::Log::Warning("Peg " + sceneObject()->name() +
                             " has no money pickup to show; its payouts are credited without one"
                             " (further pegs like it are not reported)");
    }
    Credit(data.Get(), _upgradeManager.Get());
    return;
  }
  platform::Transform* moved = pickup->transform();
  // Pooled objects are reused and the last flight ended at scale zero, so the starting scale is
  // set explicitly.
  moved->localScale(platform::Vec3(0.0f));
  const platform::Ref<platform::SceneObject> pickupRef = pickup;
  const platform::Ref<platform::Transform> avatar =
      rope && rope->playerAvatar ? rope->playerAvatar->transform() : nullptr;
  // The callbacks capture these references rather than the peg itself, so the payout does not
  // depend on the peg still existing when the flight ends.
  const platform::Ref<PegData> kind = data;
  const platform::Ref<UpgradeManager> upgrades = _upgradeManager;
  const float half = appearDuration / 2;
  // The pickup rises while growing over the first half, then jumps and shrinks after a delay of
  // half. With an appearDuration of 0.4, it grows for 0.2, and shrinking begins 0.2 into the jump
  // and takes 0.2.
  platform::tween::NewSequence()
      .Append(platform::tween::MoveBy(moved, platform::Vec3(0, upForce, 0), appearDuration)
                  .OnComplete([pickupRef, avatar] {
                    // Reparenting with the world pose kept avoids a visible leap, and makes the
                    // local zero that the jump aims for the avatar's own position, even if it
                    // moves.
                    if (pickupRef && avatar) pickupRef->transform()->SetParent(avatar.Get(), true);
                  }))
      .Join(platform::tween::ScaleLocal(moved, platform::Vec3(1.0f), half))
      .Append(platform::tween::JumpLocal(moved, platform::Vec3(0.0f), jumpPower, 1, jumpDuration))
      .Join(platform::tween::ScaleLocal(moved, platform::Vec3(0.0f), half).SetDelay(half))
      .OnComplete([pickupRef, kind, upgrades] {
        // The pickup may have been destroyed during the flight; the credit below is made either
        // way.
        if (platform::SceneObject* done = pickupRef.Get()) platform::ObjectPool::Get().Return(done);
        Credit(kind.Get(), upgrades.Get());
      });
}

void Peg::FixRotation() {
  if (platform::RigidBody* stem = _headJointRigidbody.Get()) {
    stem->position(_defaultPosition);
    stem->rotation(_defaultRotation);
  }
}

void Peg::SetStrandColliderEnabled(bool active) {
  if (active == _strandColliderEnabled) return;
  _strandColliderEnabled = active;
  // With no head on the peg the value is only remembered, and Restore applies it to the next one.
  if (PegHead* head = _currentHead.Get()) head->SetStrandCollider(active);
}

namespace {
bool SameElement(const platform::RopeElement& a, const platform::RopeElement& b) {
  // The particle order matters: (3, 4) and (4, 3) count as different elements.
  return a.particle1 == b.particle1 && a.particle2 == b.particle2;
}
}  // namespace

// Records a rope element as the latest one near this peg; nullptr forgets them all. The list also
// keeps Update from putting the peg to rest while the rope is close.
void Peg::SetNearestElement(const platform::RopeElement* element) {
  if (!element) {
    _overlappingElements.clear();
    return;
  }
  // Removing it first avoids duplicates and moves a known element to the back: [A, B] followed by
  // A becomes [B, A].
  ForgetElement(*element);
  _overlappingElements.push_back(*element);
  enabled(true);
}

bool Peg::IsNearestElement(const platform::RopeElement& element) const {
  // The nearest element is the one reported last, so forgetting it makes the one before it the
  // nearest again.
  return !_overlappingElements.empty() && SameElement(_overlappingElements.back(), element);
}

// Leaves the component enabled even when the list becomes empty; Update decides whether the peg
// can rest.
void Peg::ForgetElement(const platform::RopeElement& element) {
  std::erase_if(_overlappingElements,
                [&](const platform::RopeElement& held) { return SameElement(held, element); });
}

}  // namespace Game
