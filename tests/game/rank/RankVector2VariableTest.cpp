// The two-float rank-dependent value: its growth rule and its pushes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rank/RankVector2Variable.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace {

using platform::Vec2;
using Utility::RankVector2Variable;

template <class V>
void SetField(platform::Object& object, const char* field, V value) {
  *object.Type().FindField(field)->Get<V>(static_cast<platform::Object*>(&object)) =
      std::move(value);
}

class RankVector2VariableTest : public ::testing::Test {
 protected:
  RankVector2VariableTest() { platform::Prefs::Use(nullptr); }
  platform::CaptureLog log;
  platform::Engine engine;
  RankVector2Variable* variable =
      platform::SceneObject::Create("Holder")->AddComponent<RankVector2Variable>();
};

TEST_F(RankVector2VariableTest, GrowsEachComponentPastTheTable) {
  SetField(*variable, "levelValues", std::vector<Vec2>{{1, 2}, {2, 4}});
  variable->overflowPower = 1.5f;
  EXPECT_EQ(variable->GetLevelVariable(1), Vec2(2, 4));
  EXPECT_EQ(variable->GetLevelVariable(2), Vec2(3, 6));
  EXPECT_EQ(variable->GetLevelVariable(3), Vec2(4.5f, 9));
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
}

TEST_F(RankVector2VariableTest, EmptyTableIsZeroAtEveryLevel) {
  for (int level : {0, 1, 7}) EXPECT_EQ(variable->GetLevelVariable(level), Vec2(0.0f));
}

TEST_F(RankVector2VariableTest, FollowsItsRank) {
  Rank* rank = platform::SceneObject::Create("Rank")->AddComponent<Rank>();
  rank->guid = "size";
  SetField(*variable, "guid", std::string("size"));
  SetField(*variable, "levelValues", std::vector<Vec2>{{1, 1}});
  std::vector<Vec2> pushed;
  variable->VariableChanged.Add([&](Vec2 value) { pushed.push_back(value); });
  engine.RunFrame(1.0f / 60.0f);
  rank->BuyNextLevel();
  EXPECT_EQ(pushed, (std::vector<Vec2>{{1.15f, 1.15f}}));
  EXPECT_EQ(variable->GetCurrentVariable(), Vec2(1.15f, 1.15f));
}

}  // namespace
