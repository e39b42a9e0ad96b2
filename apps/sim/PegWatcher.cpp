/*
 * Feeds the timeline recorder with what pegs and the chain-strength track report. AfterFrame
 * samples rope tension in every frame and, about once per game second after start, looks for a new
 * track and new pegs. Between those looks the callbacks do the recording: OnCut for a cut peg,
 * OnChainStrength for a level change that opens kinds. Both capture this, so the watcher must stay
 * at one address while they are connected.
 */
#include "apps/sim/PegWatcher.h"

#include <algorithm>
#include <cmath>

#include "game/gameplay/RopeTenser.h"
#include "game/gameplay/UpgradeManager.h"

namespace sim {

void PegWatcher::AfterFrame() {
  if (const Game::RopeTenser* tenser = Game::RopeTenser::Instance()) {
    _recorder.RecordTension(tenser->IsTensed());
  }
  if (!_recorder.Started() || _recorder.SecondsSinceStart() < _nextScan) return;
  // Rounding down first keeps scans on whole seconds: one at 3.4 s sets the next to 4, not 4.4.
  _nextScan = std::floor(_recorder.SecondsSinceStart()) + 1;
  // Goes before Scan, which compares the track's level with what each new kind requires.
  WatchChainStrength();
  Scan();
  if (!_kindsReported) {
    // Reported once, after the first scan; kinds met later are followed but do not change these
    // totals.
    _kindsReported = true;
    const int unlocked = static_cast<int>(std::count_if(
        _kinds.begin(), _kinds.end(), [](const Kind& kind) { return kind.unlocked; }));
    _recorder.SetPegKinds(static_cast<int>(_kinds.size()), unlocked);
  }
}

void PegWatcher::Scan() {
  // Dropping the entry of a peg that is gone also drops its connection.
  std::erase_if(_pegs, [](const auto& entry) { return !entry.first; });
  // -1 stands for no known track; then only the peg's own check can mark a kind unlocked.
  const int strength = _chainStrength ? _chainStrength->Level() : -1;
  for (Game::Peg* peg : Game::Peg::OnField()) {
    const bool known = std::any_of(_pegs.begin(), _pegs.end(),
                                   [&](const auto& entry) { return entry.first == peg; });
    if (known) continue;
    const platform::Ref<Game::Peg> ref(peg);
    _pegs.emplace_back(ref, peg->onPegCut.Add([this, ref] { OnCut(ref); }));
    Game::PegData* data = peg->data.Get();
    if (!data) continue;
    const bool seen = std::any_of(_kinds.begin(), _kinds.end(),
                                  [&](const Kind& kind) { return kind.data == data; });
    if (seen) continue;
    // A kind first met after start counts as breakable at start if it already is.
    _kinds.push_back({.data = data,
                      .name = data->pegName,
                      .required = data->minChainStrengthRankLevel,
                      .unlocked = peg->IsChainStrengthEnough() ||
                                  (strength >= 0 && strength >= data->minChainStrengthRankLevel)});
  }
}

void PegWatcher::WatchChainStrength() {
  auto* upgrades = Game::UpgradeManager::Instance();
  Rank* rank = upgrades ? upgrades->chainStrength.Get() : nullptr;
  if (!rank || _chainStrength == rank) return;
  _chainStrength = rank;
  _recorder.SetChainStrengthTrack(rank->name);
  _chainStrengthConnection =
      rank->OnLevelChanged.Add([this](int level) { OnChainStrength(level); });
}

void PegWatcher::OnCut(const platform::Ref<Game::Peg>& peg) {
  const Game::PegData* data = peg ? peg->data.Get() : nullptr;
  if (!data) return;
  auto* upgrades = Game::UpgradeManager::Instance();
  // Without an upgrade manager the cut still counts, with a payout of 0.
  _recorder.RecordCut(data->pegName, data->moneyValue * (upgrades ? upgrades->Income() : 0.0f));
}

void PegWatcher::OnChainStrength(int level) {
  for (Kind& kind : _kinds) {
    // Skipping unlocked kinds records each unlock once: a kind requiring 3 is passed over at level
    // 2, recorded at 3 and skipped at 4.
    if (kind.unlocked || kind.required > level) continue;
    kind.unlocked = true;
    _recorder.RecordUnlock(kind.name, level);
  }
}

}  // namespace sim
