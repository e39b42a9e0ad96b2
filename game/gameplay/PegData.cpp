#include "game/gameplay/PegData.h"

PLATFORM_REGISTER_TYPE(Game::PegData, "Game::PegData") {
  using Game::PegData;
  type.Base<platform::DataAsset>()
      .Field("guid", &PegData::guid)
      .Field("pegName", &PegData::pegName)
      .Field("prefab", &PegData::prefab)
      .Field("staticPrefab", &PegData::staticPrefab)
      .Field("headPrefab", &PegData::headPrefab)
      .Field("icon", &PegData::icon)
      .Field("unlockedLabel", &PegData::unlockedLabel)
      // A payout beyond this would soon make the money infinite; below 0 it takes money.
      .Field("moneyValue", &PegData::moneyValue)
      .Range(0, 1e9)
      .Field("minChainStrengthRankLevel", &PegData::minChainStrengthRankLevel)
      .Range(0, 1000000);
}
