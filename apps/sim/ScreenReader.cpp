/*
 * Builds a fresh BotView from the live scene on every call to Look. Finding objects is kept apart
 * from reading them: Scan refills the cached references about once per game second, while
 * positions, prices and visibility are read anew each time. Look scans, when due, before it
 * touches a peg, because the loop over the pegs follows the cached references without checking
 * them. Managers, avatar, zone or panels that are absent leave their part of the view unset.
 */
#include "apps/sim/ScreenReader.h"

#include <algorithm>
#include <cmath>

#include "framework/core/CoreManager.h"
#include "game/gameplay/RopePlayer.h"
#include "game/ui/UIUpgradeButtons.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/input/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace sim {
namespace {

// Fills in as much as the button offers: without a bound rank the track, level and price keep
// their defaults, and without a button component the result is neither shown nor clickable.
ButtonSight SightOf(const UI::UIRankButton& rankButton, bool panelShown) {
  ButtonSight sight;
  const Rank* rank = rankButton.BoundRank();
  if (rank) {
    sight.track = rank->name;
    sight.level = rank->Level();
    sight.price = rank->GetNextLevelPrice();
  }
  sight.maxed = rankButton.IsMaxed();
  const platform::Button* button = rankButton.button.Get();
  if (!button) return sight;
  platform::SceneObject* object = button->sceneObject();
  sight.shown = object->activeInHierarchy();
  // A maxed track is not clickable even if its button still accepts presses.
  sight.clickable = sight.shown && button->interactable && !sight.maxed;
  // The policy reads places only while the panel shows.
  if (!panelShown) return sight;
  if (auto* rect = object->GetComponent<platform::RectTransform>()) sight.rect = rect->screenRect();
  return sight;
}

}  // namespace

void ScreenReader::Scan(double now) {
  // The next whole second: a scan at 12.7 s, say one forced by a lost peg, sets the next to 13.
  _nextScan = std::floor(now) + 1;
  _pegs.clear();
  for (Game::Peg* peg : Game::Peg::OnField()) _pegs.emplace_back(peg);
  // Both belong to the main scene and stay: looked up again only once gone.
  if (!_zone) _zone = platform::FindObjectOfType<Game::UpgradeUIActivator>();
  if (!_endPanel) _endPanel = platform::FindObjectOfType<UI::EndUIController>();
}

void ScreenReader::LookAtEndPanel(BotView& view) const {
  const UI::EndUIController* panel = _endPanel.Get();
  const platform::SceneObject* won = panel ? panel->winPanel.Get() : nullptr;
  // Both the controller and its win panel must be active, so an end panel that shows something
  // else gives no next button.
  if (!panel || !panel->IsActive() || !won || !won->activeInHierarchy()) return;
  std::vector<platform::Button*> buttons;
  won->GetComponentsInChildren(buttons);
  for (const platform::Button* button : buttons) {
    auto* rect = button->sceneObject()->GetComponent<platform::RectTransform>();
    // The first interactable button with a rectangle is taken as the one that leads on; when none
    // qualifies, the view's next fields stay untouched.
    if (!button->interactable || !rect) continue;
    view.nextShown = true;
    view.nextRect = rect->screenRect();
    return;
  }
}

BotView ScreenReader::Look() {
  BotView view;
  view.time = platform::Engine::Current().time().time;
  // A lost peg forces a scan at once, whatever the time, so that no empty reference is left for
  // the loop below.
  const bool lostOne =
      std::any_of(_pegs.begin(), _pegs.end(), [](const auto& peg) { return !peg; });
  if (view.time >= _nextScan || lostOne) Scan(view.time);
  view.screenWidth = platform::Screen::width();
  view.screenHeight = platform::Screen::height();
  auto* core = Managers::CoreManager::Instance();
  view.playing = core && core->IsGameStarted();
  view.money = core ? core->GameMoney() : 0.0f;
  auto* ropePlayer = Game::RopePlayer::Instance();
  if (ropePlayer && ropePlayer->playerAvatar) {
    view.hasAvatar = true;
    view.avatar = ropePlayer->playerAvatar->transform()->position();
  }
  for (const platform::Ref<Game::Peg>& peg : _pegs) {
    const Game::PegData* kind = peg->data.Get();
    // Inactive pegs stay in the cache and are only left out of this view, so one that is switched
    // on again shows up without a new scan.
    if (!kind || !peg->sceneObject()->activeInHierarchy()) continue;
    view.pegs.push_back({.position = peg->transform()->position(),
                         .value = kind->moneyValue,
                         .requiredChainStrength = kind->minChainStrengthRankLevel,
                         .unlocked = peg->IsChainStrengthEnough(),
                         .hasHead = !peg->IsBroken()});
  }
  if (_zone) {
    view.hasZone = true;
    view.zone = _zone->transform()->position();
  }
  LookAtEndPanel(view);
  if (auto* panel = UI::UIUpgradeButtons::Instance()) {
    view.panelShown = panel->IsActive();
    for (const auto& button : {panel->incomeButton, panel->speedButton, panel->chainStrengthButton,
                               panel->chainLengthButton}) {
      // Missing buttons are skipped, so a place in view.buttons does not name a track by itself.
      if (!button) continue;
      if (button == panel->chainStrengthButton) {
        // Taken before the push, so it is the index this button is about to get: 2 when income and
        // speed are both there, 1 when one of them is missing.
        view.chainStrengthButton = static_cast<int>(view.buttons.size());
      }
      view.buttons.push_back(SightOf(*button, view.panelShown));
    }
  }
  return view;
}

}  // namespace sim
