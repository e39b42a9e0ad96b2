/*
 * Stores the pushed upgrade values and works out which peg kind the chain strength unlocks. The
 * setters refresh the panel last, so its buttons are updated after the new value is in place.
 * ChooseUnlockedKind serves two callers: SetChainStrength, which may announce the result, and
 * RememberUnlockedKind, which runs silently when a level has loaded. Both share
 * _lastPegDataUnlocked, the kind that the next push is compared with.
 */
#include "game/gameplay/UpgradeManager.h"

#include <algorithm>
#include <vector>

#include "framework/core/ActionManager.h"
#include "game/gameplay/IUpgradePanel.h"
#include "game/gameplay/Peg.h"
#include "platform/core/Find.h"
#include "platform/math/Scalar.h"

PLATFORM_REGISTER_TYPE(Game::UpgradeManager, "Game::UpgradeManager") {
  using Game::UpgradeManager;
  using platform::reflect::kPrivate;
  type.Base<platform::Component>()
      .Field("income", &UpgradeManager::income)
      .Field("speed", &UpgradeManager::speed)
      .Field("chainStrength", &UpgradeManager::chainStrength)
      .Field("chainLength", &UpgradeManager::chainLength)
      .Field("minSpeed", &UpgradeManager::minSpeed)
      .Range(0, 1000)
      .Field("maxSpeed", &UpgradeManager::maxSpeed)
      .Range(0, 1000)
      .Field("minChainLength", &UpgradeManager::minChainLength)
      .Range(0, 1000)
      .Field("maxChainLength", &UpgradeManager::maxChainLength)
      .Range(0, 1000)
      .Field("Income", &UpgradeManager::_income, kPrivate)
      .Field("Speed", &UpgradeManager::_speed, kPrivate)
      .Field("ChainLength", &UpgradeManager::_chainLength, kPrivate)
      .Field("ChainStrength", &UpgradeManager::_chainStrength, kPrivate)
      .Field("_lastPegDataUnlocked", &UpgradeManager::_lastPegDataUnlocked, kPrivate)
      .Operation("SetIncome", &UpgradeManager::SetIncome)
      .Operation("SetSpeed", &UpgradeManager::SetSpeed)
      .Operation("SetChainLength", &UpgradeManager::SetChainLength)
      .Operation("SetChainStrength", &UpgradeManager::SetChainStrength)
      .Operation("RememberUnlockedKind", &UpgradeManager::RememberUnlockedKind);
}

namespace Game {

void UpgradeManager::SetIncome(float value) {
  _income = value;
  RefreshPanel();
}

void UpgradeManager::SetSpeed(float value) {
  // The bounds are applied at the push only, so changing them later does not adjust the stored
  // speed. With the default bounds, 12 is stored as 10 and 1 as 3.
  _speed = platform::Clamp(value, minSpeed, maxSpeed);
  RefreshPanel();
}

void UpgradeManager::SetChainLength(float value) {
  _chainLength = platform::Clamp(value, minChainLength, maxChainLength);
  RefreshPanel();
}

void UpgradeManager::SetChainStrength(int value) {
  // The first push only sets the baseline (a saved game announces nothing), even when it
  // finds no kind: the purchase that first makes one breakable is then announced.
  if (PegData* chosen = ChooseUnlockedKind(value)) {
    // A push that raises the strength but still chooses the remembered kind stays silent.
    if (_pushedChainStrength && _lastPegDataUnlocked.Get() != chosen) {
      // The panel is called before _chainStrength is updated, so ChainStrength() still returns the
      // old value during this call.
      if (IUpgradePanel* panel = IUpgradePanel::Current()) panel->SpawnUnlockedItemPanel(chosen);
    }
    // Must follow the comparison above, which needs the previous kind.
    _lastPegDataUnlocked = chosen;
  }
  _pushedChainStrength = true;
  _chainStrength = value;
  RefreshPanel();
}

void UpgradeManager::Start() {
  if (auto* hub = Managers::ActionManager::Instance()) {
    Subscribe(hub->OnNewLevelLoaded, [this] { RememberUnlockedKind(); });
  }
}

void UpgradeManager::RememberUnlockedKind() {
  // When nothing on the field qualifies, the kind remembered from before is kept.
  if (PegData* chosen = ChooseUnlockedKind(_chainStrength)) _lastPegDataUnlocked = chosen;
}

// Gathers the distinct kinds on the field, sorts them by falling requirement and returns the first
// one within reach. With kinds that need 1, 4 and 7, a value of 5 passes over 7 and returns the
// kind needing 4; a value of 0 returns null.
PegData* UpgradeManager::ChooseUnlockedKind(int value) const {
  std::vector<PegData*> kinds;
  for (Peg* peg : Peg::OnField()) {
    PegData* kind = peg->data.Get();
    // Kinds are told apart by address, and pegs without data are skipped.
    if (kind && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
  }
  // The stable sort settles ties: of two kinds with equal requirements, the one met first on the
  // field is chosen.
  std::stable_sort(kinds.begin(), kinds.end(), [](const PegData* a, const PegData* b) {
    return a->minChainStrengthRankLevel > b->minChainStrengthRankLevel;
  });
  for (PegData* kind : kinds) {
    if (kind->minChainStrengthRankLevel <= value) return kind;
  }
  return nullptr;
}

// Income has no upper bound here, so only its rank can report the maximum; without a rank the
// answer is false.
bool UpgradeManager::IsMaxIncome() const {
  return income && income->IsMaxLevel();
}

bool UpgradeManager::IsMaxSpeed() const {
  // Either condition is enough, so a speed at its ceiling counts as maxed even if the rank has
  // levels left.
  return _speed >= maxSpeed || (speed && speed->IsMaxLevel());
}

bool UpgradeManager::IsMaxChainStrength() const {
  return chainStrength && chainStrength->IsMaxLevel();
}

bool UpgradeManager::IsMaxChainLength() const {
  return _chainLength >= maxChainLength || (chainLength && chainLength->IsMaxLevel());
}

void UpgradeManager::RefreshPanel() const {
  if (IUpgradePanel* panel = IUpgradePanel::Current()) panel->UpdateButtons();
}

}  // namespace Game
