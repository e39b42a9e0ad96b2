/*
 * Collects a snapshot of the run as JSON from the upgrade manager, the pegs on the field, the play
 * tally and the rope player. Only a missing upgrade manager cancels the report; other absent
 * pieces show up as null values, so the set of keys stays the same.
 */
#include "game/gameplay/GameFigures.h"

#include "game/gameplay/Peg.h"
#include "game/gameplay/PlayTally.h"
#include "game/gameplay/RopePlayer.h"
#include "game/gameplay/UpgradeManager.h"
#include "platform/core/Find.h"

namespace Game {

namespace {
// An unassigned rank becomes JSON null, which keeps it distinct from a rank at level 0.
nlohmann::json LevelOf(const platform::Ref<Rank>& rank) {
  return rank ? nlohmann::json(rank->Level()) : nlohmann::json(nullptr);
}
}  // namespace

std::optional<nlohmann::json> GameFigures() {
  const UpgradeManager* upgrades = UpgradeManager::Instance();
  if (!upgrades) return std::nullopt;
  int unlocked = 0;
  const std::vector<Peg*> pegs = Peg::OnField();
  for (const Peg* peg : pegs) unlocked += peg->IsChainStrengthEnough() ? 1 : 0;
  const PlayTally& tally = PlayTally::Get();
  nlohmann::json figures = {
      {"headsCut", tally.headsCut()},
      {"moneyEarned", tally.moneyEarned()},
      {"rankLevels",
       {{"income", LevelOf(upgrades->income)},
        {"speed", LevelOf(upgrades->speed)},
        {"chainStrength", LevelOf(upgrades->chainStrength)},
        {"chainLength", LevelOf(upgrades->chainLength)}}},
      {"pegsUnlocked", unlocked},
      {"pegs", pegs.size()},
      {"avatarPosition", nullptr},
  };
  // The null set above stays unless there is an avatar; otherwise it becomes an array of x, y and
  // z in world space.
  if (const RopePlayer* rope = RopePlayer::Instance(); rope && rope->playerAvatar) {
    const platform::Vec3 at = rope->playerAvatar->transform()->position();
    figures["avatarPosition"] = {at.x, at.y, at.z};
  }
  return figures;
}

}  // namespace Game
