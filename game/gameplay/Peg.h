#pragma once
#include <string>
#include <vector>

#include "framework/core/IAction.h"
#include "game/gameplay/PegCutParams.h"
#include "game/gameplay/PegData.h"
#include "game/gameplay/PegHead.h"
#include "game/gameplay/UpgradeManager.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/math/Color.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/ParticleSystem.h"
#include "platform/rope/RopeTypes.h"
#include "platform/ui/Graphic.h"

namespace Game {

class RopeTenser;

/// A target of the rope: a stem on a sprung joint with a head on top. While its kind is
/// unlocked (chain strength at least the kind's requirement) it checks each frame
/// whether the head's tilt or the stem's spin passed the threshold for the rope's state,
/// and then cuts the head: the head flies off, a money pickup jumps into the avatar and
/// pays when it lands, and after `restoreDelay` a new head grows. A locked peg shows a
/// greyed look-alike with a lock icon instead and is never cut. While its stem sleeps
/// with no rope segment near it, the peg disables itself (it has nothing to check) and
/// comes back when a segment nears, its kind unlocks or code cuts it. Every subscription
/// ends with the peg.
class Peg final : public platform::Component, public Core::Interfaces::IAction {
  PLATFORM_OBJECT(Peg)
 public:
  platform::Ref<PegData> data;
  platform::Ref<PegCutParams> cutParams;
  /// Remote key whose JSON object overwrites the cut parameters at start.
  std::string remoteConfigDataKey = "Peg";
  /// The dynamic base, shown while unlocked.
  platform::Ref<platform::Transform> baseParent;
  /// The jointed stem that carries the head.
  platform::Ref<platform::ConfigurableJoint> headJoint;
  /// Parent of the look-alike, shown while locked; when unset, a child "Static" of the
  /// peg made with the first look-alike.
  platform::Ref<platform::Transform> staticParent;
  platform::Ref<platform::Transform> lockIcon;
  /// Made under the peg as `lockIcon` (its first Text becoming `levelText`) the first
  /// time the peg is shown locked, when no lock icon is set.
  platform::Ref<platform::SceneObject> lockPrefab;
  float restoreDelay = 1;
  float destroyForce = 20;
  platform::Vec3 destroyScale{0.0f};
  platform::Color destroyColor{0.5f, 0.5f, 0.5f, 1.0f};
  float destroyDuration = 1;
  float destroyScaleDuration = 0.25f;
  float minDestroyVariance = 0.25f;
  float maxDestroyVariance = 1;
  platform::Ref<platform::SceneObject> moneyPrefab;
  float moneyUpForce = 1;
  float moneyAppearDuration = 0.5f;
  float moneyJumpPower = 2;
  float moneyJumpDuration = 0.25f;
  platform::Ref<platform::Text> levelText;
  /// Raised when a cut starts.
  platform::CallbackList<> onPegCut;
  /// Raised when a head has been placed (the first one at start included).
  platform::CallbackList<> onPegRestored;
  /// Played at each cut, when set.
  platform::Ref<platform::ParticleSystem> cutParticle;

  ~Peg() override;

  /// Every peg on an active scene object, resting (disabled) or not, in scene order as
  /// of the last time a peg came to life or was destroyed.
  static std::vector<Peg*> OnField();
  /// Raised by every peg when a cut starts, before the head comes off its stem (so the
  /// handler still finds CurrentHead where it was cut). Connections end with their owners.
  static platform::CallbackList<Peg*>& AnyPegCut();
  /// The colour of the current head's first renderer (the kind's colour); white without one.
  platform::Color HeadColor() const;

  /// No head: from a cut until the regrowth, and before start.
  bool IsBroken() const { return !_currentHead; }
  /// Whether the cut routine is running.
  bool IsCutting() const { return _cutCoroutine.running(); }
  bool IsChainStrengthEnough() const { return _isChainStrengthEnough; }
  PegHead* CurrentHead() const { return _currentHead.Get(); }
  /// Starts a cut unless the peg is broken or a cut is running.
  void CutHead();
  /// Shows the peg unlocked (true) or locked (false); the look-alike is made the first
  /// time the peg is shown locked.
  void SetDynamic(bool value);
  /// Puts the stem body back to its recorded position and rotation.
  void FixRotation();
  /// Stores whether the head's rope collider should be on, and applies it to the head.
  void SetStrandColliderEnabled(bool active);
  /// Records the rope segment last entered by the peg as its nearest, among every segment
  /// overlapping it (nullptr forgets them all); a segment brings a resting peg back to its
  /// per-frame checks, and the peg rests again only once no segment overlaps it.
  void SetNearestElement(const platform::RopeElement* element);
  bool IsNearestElement(const platform::RopeElement& element) const;
  /// Forgets a segment that left the peg; the latest of those still overlapping becomes
  /// the nearest.
  void ForgetElement(const platform::RopeElement& element);
  /// Handler of the chain-strength rank's level changes.
  void OnChainStrengthChanged(int newLevel);

  void OnCreate() override;
  void Start() override;
  void Update() override;
  /// Before the first step after start, puts the fresh stem to sleep.
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  platform::Routine CutRoutine();
  /// How a new head comes in: whole (its collider grows with it, after a cut) or with
  /// only its looks growing (on a fresh peg, whose stem rests).
  enum class HeadGrowth { WholeHead, LooksOnly };
  void Restore(HeadGrowth growth);
  void PayOut(float upForce, float appearDuration, float jumpPower, float jumpDuration);
  void FetchCutParams();
  /// Cuts when the head's tilt exceeds `threshold` degrees (negative: off).
  void CheckAngle(float threshold);
  /// Cuts when the stem spins faster than `threshold` radians per second (negative: off).
  void CheckSpin(float threshold);
  /// Instantiates the kind's locked look-alike under `staticParent` (made if unset), once.
  void MakeLookAlike();
  /// Instantiates `lockPrefab` when no lock icon is set.
  void MakeLock();
  /// Writes the kind's required level into the level text.
  void LabelLevel();

  platform::Ref<UpgradeManager> _upgradeManager;
  platform::Ref<PegHead> _currentHead;
  platform::RoutineHandle _cutCoroutine;
  bool _strandColliderEnabled = true;
  bool _isChainStrengthEnough = false;
  /// Set by Start until the first fixed step, which puts the stem to sleep.
  bool _freshStem = false;
  platform::Ref<platform::RigidBody> _headJointRigidbody;
  platform::Vec3 _defaultPosition{0.0f};
  platform::Quat _defaultRotation{1.0f, 0.0f, 0.0f, 0.0f};
  platform::Ref<platform::SceneObject> _staticVariant;
  /// Every segment overlapping the stem, in the order they entered; the last is the nearest.
  std::vector<platform::RopeElement> _overlappingElements;
  platform::Ref<RopeTenser> _ropeTenser;
};

}  // namespace Game
