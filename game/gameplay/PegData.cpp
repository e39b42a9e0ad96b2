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
      .Field("moneyValue", &PegData::moneyValue)
      .Field("minChainStrengthRankLevel", &PegData::minChainStrengthRankLevel);
}
