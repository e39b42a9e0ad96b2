/*
 * Takes a fresh snapshot of the running scene into a BotView: clock, screen size, money, avatar,
 * pegs, upgrade zone and upgrade buttons. Each source that may be absent is tested first, and the
 * view's defaults then stand for "not there". Only values are copied, so the view holds no
 * pointers into the scene.
 */
#include "apps/sim/BotView.h"

#include "framework/core/CoreManager.h"
#include "game/gameplay/Peg.h"
#include "game/gameplay/RopePlayer.h"
#include "game/gameplay/UpgradeUIActivator.h"
#include "game/ui/UIUpgradeButtons.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/input/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace sim {
namespace {

// Fills the sight in stages: labels need a bound rank, the place on screen needs a button. Without
// a button it returns early with shown and clickable still false, so Buy cannot choose it.
ButtonSight SightOf(const UI::UIRankButton& rankButton) {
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
  // A hidden button keeps its price and level here but is never clickable, so it can be planned
  // for but not tapped.
  sight.clickable = sight.shown && button->interactable && !sight.maxed;
  if (auto* rect = object->GetComponent<platform::RectTransform>()) sight.rect = rect->screenRect();
  return sight;
}

}  // namespace

BotView LookAtTheScreen() {
  BotView view;
  view.time = platform::Engine::Current().time().time;
  view.screenWidth = platform::Screen::width();
  view.screenHeight = platform::Screen::height();
  auto* core = Managers::CoreManager::Instance();
  // Without a core manager the view reads as not playing with no money.
  view.playing = core && core->IsGameStarted();
  view.money = core ? core->GameMoney() : 0.0f;
  auto* ropePlayer = Game::RopePlayer::Instance();
  if (ropePlayer && ropePlayer->playerAvatar) {
    view.hasAvatar = true;
    view.avatar = ropePlayer->playerAvatar->transform()->position();
  }
  for (Game::Peg* peg : platform::FindObjectsOfType<Game::Peg>()) {
    const Game::PegData* kind = peg->data.Get();
    // A peg without data has neither value nor requirement to read, so it is left out.
    if (!kind) continue;
    view.pegs.push_back({.position = peg->transform()->position(),
                         .value = kind->moneyValue,
                         .requiredChainStrength = kind->minChainStrengthRankLevel,
                         .unlocked = peg->IsChainStrengthEnough(),
                         .hasHead = !peg->IsBroken()});
  }
  if (auto* zone = platform::FindObjectOfType<Game::UpgradeUIActivator>()) {
    view.hasZone = true;
    view.zone = zone->transform()->position();
  }
  if (auto* panel = UI::UIUpgradeButtons::Instance()) {
    view.panelShown = panel->IsActive();
    // The buttons are read even while the panel is hidden, because the policy needs prices before
    // it decides to walk to the zone.
    for (const auto& button : {panel->incomeButton, panel->speedButton, panel->chainStrengthButton,
                               panel->chainLengthButton}) {
      if (!button) continue;
      if (button == panel->chainStrengthButton) {
        // Taken before the push, so it is the index the button is about to get: 2 with all four
        // present, 1 if the speed button is missing.
        view.chainStrengthButton = static_cast<int>(view.buttons.size());
      }
      view.buttons.push_back(SightOf(*button));
    }
  }
  return view;
}

}  // namespace sim
