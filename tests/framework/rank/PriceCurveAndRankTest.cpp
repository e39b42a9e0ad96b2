// The price curve with its top level, and the rank: persisted level, purchase, the
// registry of live ranks.
#include <gtest/gtest.h>

#include <vector>

#include "framework/rank/LevelDependentVariable.h"
#include "platform/core/Object.h"
#include "platform/reflect/Reflect.h"
#include "tests/framework/rank/RankFixture.h"

namespace rank_test {
namespace {

using platform::LogLevel;
using platform::Prefs;

// Checks the price curve by itself and then through ranks that keep their level in the preference
// store. Prices come from the seed list while it lasts and then grow by the power factor; a rank's
// next price is the curve at its current level. A purchase raises the level by one, writes it to
// the store and then notifies the listeners. The store key is the guid plus "_level", so ranks
// with equal guids share a level, and it outlives the rank object.
struct CurveCase {
  std::vector<float> seeds;
  int level;
  float expected;
};

TEST(PriceCurve, WorkedValues) {
  // Past the last seed the price is that seed times 1.15 for each further level: 20 × 1.15 = 23
  // and 20 × 1.15² = 26.45. Without seeds the curve starts from 1 at level 0, so level 3 gives
  // 1.15³ = 1.520875.
  const CurveCase cases[] = {
      {{10, 20}, 0, 10},     {{10, 20}, 1, 20}, {{10, 20}, 2, 23},
      {{10, 20}, 3, 26.45f}, {{}, 0, 1},        {{}, 3, 1.520875f},
  };
  for (const CurveCase& c : cases) {
    LevelDependentVariable curve;
    curve.seedValues = c.seeds;
    EXPECT_NEAR(curve.CalculateVariable(c.level), c.expected, 1e-4f)
        << "seeds " << c.seeds.size() << " level " << c.level;
  }
}

TEST(PriceCurve, TopLevelStillPricedAndAboveItRefused) {
  platform::CaptureLog log;
  LevelDependentVariable curve;
  curve.seedValues = {10, 20};
  curve.hasMaxLevel = true;
  curve.maxLevel = 5;
  // The top counts as reached from maxLevel upwards, but prices stop one level later: 5 still has
  // one, while 6 gives -1 and an error.
  EXPECT_FALSE(curve.IsMaxLevel(4));
  EXPECT_TRUE(curve.IsMaxLevel(5));
  EXPECT_TRUE(curve.IsMaxLevel(6));
  EXPECT_GT(curve.CalculateVariable(5), 0.0f);
  // Checked before level 6 is asked for, since that request logs an error.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(curve.CalculateVariable(6), -1.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Level is higher than max level"));

  // With the flag off, maxLevel still holds 5 but has no effect. 20 × 1.15^999 is beyond the range
  // of a float, so the check asks just for a positive result.
  curve.hasMaxLevel = false;
  EXPECT_FALSE(curve.IsMaxLevel(1000));
  EXPECT_GT(curve.CalculateVariable(1000), 0.0f);
}

TEST(PriceCurve, IsReadFromARecordInFieldOrder) {
  LevelDependentVariable curve;
  platform::reflect::RecordReadContext context;
  ASSERT_TRUE(platform::reflect::ReadRecord(
      LevelDependentVariable::StaticType(), &curve,
      {{"powerFactor", 2}, {"seedValues", {3}}, {"hasMaxLevel", true}, {"maxLevel", 4}}, context,
      ""));
  // The single seed is level 0, so level 2 is 3 × 2² = 12, which a float holds exactly.
  EXPECT_EQ(curve.CalculateVariable(2), 12.0f);
  std::vector<std::string> names;
  for (const auto& field : LevelDependentVariable::StaticType().fields) names.push_back(field.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"powerFactor", "seedValues", "hasMaxLevel", "maxLevel"}));
}

TEST_F(RankTest, FreshTrackReadsLevelZeroAndOffersTheFirstPrice) {
  Rank* rank = MakeRank("speed");
  EXPECT_EQ(rank->Level(), 0);
  // Reading the level gives 0 for a missing key and does not create it.
  EXPECT_FALSE(Prefs::HasKey("speed_level"));
  EXPECT_EQ(rank->GetNextLevelPrice(), 10.0f);
  // Having exactly the price is enough.
  EXPECT_FALSE(rank->CanAffordNextLevel(9.99f));
  EXPECT_TRUE(rank->CanAffordNextLevel(10.0f));
}

TEST_F(RankTest, PurchaseStoresTheLevelBeforeAnnouncingIt) {
  Rank* rank = MakeRank("speed");
  std::vector<int> announced;
  std::vector<int> storedWhenAnnounced;
  // The listener reads the store while the event is being raised; had the write come later, it
  // would find -1 the first time and the old level the second.
  rank->OnLevelChanged.Add([&](int level) {
    announced.push_back(level);
    storedWhenAnnounced.push_back(Prefs::GetInt("speed_level", -1));
  });
  rank->BuyNextLevel();
  rank->BuyNextLevel();
  EXPECT_EQ(announced, (std::vector<int>{1, 2}));
  EXPECT_EQ(storedWhenAnnounced, announced);
  EXPECT_EQ(rank->Level(), 2);
  EXPECT_NEAR(rank->GetNextLevelPrice(), 23.0f, 1e-4f);
}

TEST_F(RankTest, TopLevelRefusesPurchaseButStillHasAPrice) {
  Rank* rank = MakeRank("chain");
  rank->price.hasMaxLevel = true;
  rank->price.maxLevel = 5;
  rank->Level(5);
  int raised = 0;
  // Added after Level(5), so it counts just what the purchase attempt raises.
  rank->OnLevelChanged.Add([&](int) { ++raised; });

  EXPECT_TRUE(rank->IsMaxLevel());
  // At the top the answer is no, whatever the money.
  EXPECT_FALSE(rank->CanAffordNextLevel(1e9f));
  rank->BuyNextLevel();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Max level reached"));
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(Prefs::GetInt("chain_level", -1), 5);
  EXPECT_GT(rank->CalculateLevelPrice(5), 0.0f);
  EXPECT_EQ(rank->CalculateLevelPrice(6), -1.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Level is higher than max level"));
}

TEST_F(RankTest, SameGuidSharesTheLevelAndLookupFindsTheFirst) {
  Rank* first = MakeRank("income");
  Rank* second = MakeRank("income");
  first->BuyNextLevel();
  // The second rank existed before the purchase and still sees it, as it reads the shared key.
  EXPECT_EQ(second->Level(), 1);
  EXPECT_EQ(Rank::GetRank("income"), first);
  // Lookup is case-sensitive, and an unknown name gives a null pointer.
  EXPECT_EQ(Rank::GetRank("Income"), nullptr);
  EXPECT_EQ(Rank::GetRank("nothing"), nullptr);

  platform::Object::DestroyImmediate(first->sceneObject());
  // With the first rank gone, the name leads to the next one registered.
  EXPECT_EQ(Rank::GetRank("income"), second);
}

TEST_F(RankTest, LevelOutlivesTheRankObjectAndClearingTheStoreResetsIt) {
  Rank* rank = MakeRank("length");
  rank->BuyNextLevel();
  platform::Object::DestroyImmediate(rank->sceneObject());
  EXPECT_EQ(Rank::GetRank("length"), nullptr);

  Rank* again = MakeRank("length");
  EXPECT_EQ(again->Level(), 1);
  // The live rank falls back to 0 without being told, so it holds no level of its own.
  Prefs::DeleteAll();
  EXPECT_EQ(again->Level(), 0);
}

TEST_F(RankTest, HandEditedNegativeLevelReadsAsZero) {
  Rank* rank = MakeRank("speed");
  Prefs::SetInt("speed_level", -3);
  // Level() turns a negative stored value into 0, and the price follows from that corrected level.
  EXPECT_EQ(rank->Level(), 0);
  EXPECT_EQ(rank->GetNextLevelPrice(), 10.0f);
}

TEST_F(RankTest, RegistryKeepsRegistrationOrderAndDropsDestroyedRanks) {
  Rank* a = MakeRank("a");
  Rank* b = MakeRank("b");
  Rank* c = MakeRank("c");
  // Taking out the middle rank shows that the others keep their order and that no empty entry
  // stays behind.
  platform::Object::DestroyImmediate(b->sceneObject());
  std::vector<Rank*> live;
  for (const auto& entry : Rank::Ranks()) live.push_back(entry.Get());
  EXPECT_EQ(live, (std::vector<Rank*>{a, c}));
}

}  // namespace
}  // namespace rank_test
