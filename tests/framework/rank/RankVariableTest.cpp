// Rank-dependent values: the growth rules of the variants, the start push, the pushes
// on purchase and the inert cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/rank/RankFloatVariable.h"
#include "framework/rank/RankIntVariable.h"
#include "tests/framework/rank/RankFixture.h"

namespace rank_test {
namespace {

using platform::LogLevel;

/// The generic base without a growth rule.
class PlainVariable final : public RankVariable<float> {
 public:
  // Sets the inherited table directly, which a derived class may do; the shipped variants are
  // filled through SetField instead.
  void Values(std::vector<float> values) { levelValues = std::move(values); }
};

// Past the table, the last value is multiplied by overflowPower once for each level beyond it:
// level 3 gives 4 x 1.5 = 6 and level 4 gives 4 x 1.5 x 1.5 = 9.
TEST_F(RankTest, FloatVariableGrowsGeometricallyPastItsTable) {
  auto* variable = Make<RankFloatVariable>();
  SetField(*variable, "levelValues", std::vector<float>{1, 2, 4});
  variable->overflowPower = 1.5f;
  EXPECT_FLOAT_EQ(variable->GetLevelVariable(2), 4.0f);
  EXPECT_FLOAT_EQ(variable->GetLevelVariable(3), 6.0f);
  EXPECT_FLOAT_EQ(variable->GetLevelVariable(4), 9.0f);

  // An empty table grows from 1 at level 0, so level 2 is 1.5 x 1.5 = 2.25, and none of this
  // counts as an error.
  SetField(*variable, "levelValues", std::vector<float>{});
  EXPECT_FLOAT_EQ(variable->GetLevelVariable(0), 1.0f);
  EXPECT_FLOAT_EQ(variable->GetLevelVariable(2), 2.25f);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(RankTest, IntVariableTruncatesItsFactor) {
  struct Case {
    std::vector<int> values;
    float power;
    int level;
    int expected;
  };
  // The expected factor is the whole part of 1 + power. 1.15 gives 2, so 5 at level 3 becomes 5 x
  // 2 x 2 x 2 = 40; 2.5 gives 3, so 4 at level 2 becomes 36; 0.9 gives 1, so 7 never grows.
  const Case cases[] = {
      {{5}, 1.15f, 0, 5}, {{5}, 1.15f, 1, 10}, {{5}, 1.15f, 3, 40}, {{}, 1.15f, 0, 1},
      {{}, 1.15f, 4, 16}, {{4}, 2.5f, 2, 36},  {{7}, 0.9f, 5, 7},
  };
  auto* variable = Make<RankIntVariable>();
  for (const Case& c : cases) {
    SetField(*variable, "levelValues", c.values);
    variable->overflowPower = c.power;
    EXPECT_EQ(variable->GetLevelVariable(c.level), c.expected)
        << "power " << c.power << " level " << c.level;
  }
}

TEST_F(RankTest, BaseLogsPastItsTable) {
  auto* variable = Make<PlainVariable>();
  variable->Values({3, 4});
  EXPECT_EQ(variable->GetLevelVariable(1), 4.0f);
  // Index 1 is the last entry. One further yields 0 and an error, not the last value repeated.
  EXPECT_EQ(variable->GetLevelVariable(2), 0.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Level out of range"));
}

// Ties one variable to one rank by guid and records the pushes of both its events in a single
// list, so that one comparison checks their values, number and order.
class PushTest : public RankTest {
 protected:
  PushTest() {
    rank = MakeRank("speed");
    variable = Make<RankFloatVariable>("Speed");
    SetField(*variable, "guid", std::string("speed"));
    SetField(*variable, "levelValues", std::vector<float>{2, 3});
    setterEvent()->AddListener([this](float value) { pushes.push_back("setter " + Text(value)); });
    variable->VariableChanged.Add(
        [this](float value) { pushes.push_back("changed " + Text(value)); });
  }
  // The event is an authored field, so it is reached by reflection. The pointer leads into the
  // variable and must not be used after that is destroyed.
  platform::AuthoredEvent<float>* setterEvent() {
    return variable->Type()
        .FindField("setterEvent")
        ->Get<platform::AuthoredEvent<float>>(static_cast<platform::Object*>(variable));
  }
  // Rounds to whole hundredths, so 3.45 reads "345" whatever the last bits of the float are.
  static std::string Text(float value) { return std::to_string(std::lround(value * 100)); }

  Rank* rank = nullptr;
  RankFloatVariable* variable = nullptr;
  std::vector<std::string> pushes;
};

TEST_F(PushTest, StartPushesOnlyTheSetterAndPurchasesPushBothInOrder) {
  // Set before the first frame, so the start push carries entry 1 of the table, which is 3.
  rank->Level(1);
  Frames(1);
  EXPECT_EQ(pushes, (std::vector<std::string>{"setter 300"}));
  EXPECT_FLOAT_EQ(variable->GetCurrentVariable(), 3.0f);

  pushes.clear();
  // Level 2 lies one past the table, so the value is 3 x 1.15 = 3.45 with the default
  // overflowPower.
  rank->BuyNextLevel();
  EXPECT_EQ(pushes, (std::vector<std::string>{"setter 345", "changed 345"}));
}

// No frame runs here, so the value has to be worked out from the rank on request and not from
// something stored at start-up.
TEST_F(PushTest, CurrentValueIsRightBeforeStart) {
  rank->Level(1);
  EXPECT_FLOAT_EQ(variable->GetCurrentVariable(), 3.0f);
}

TEST_F(PushTest, DestroyedVariableIsNoLongerPushedTo) {
  Frames(1);
  // The rank sits on another object and survives, so the purchase still happens. The only entry
  // left is the start push for level 0, which is 2.
  platform::Object::DestroyImmediate(variable->sceneObject());
  rank->BuyNextLevel();
  EXPECT_EQ(pushes, (std::vector<std::string>{"setter 200"}));
}

// Each of the two fails at start-up with its own message, and a purchase on the existing rank must
// not reach either of them.
TEST_F(PushTest, EmptyOrUnknownGuidLeavesTheVariableInert) {
  auto* unnamed = Make<RankFloatVariable>();
  auto* unknown = Make<RankFloatVariable>();
  SetField(*unknown, "guid", std::string("missing"));
  int calls = 0;
  unnamed->VariableChanged.Add([&](float) { ++calls; });
  unknown->VariableChanged.Add([&](float) { ++calls; });
  Frames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "GUID is empty"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Rank not found: missing"));
  rank->BuyNextLevel();
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace rank_test
