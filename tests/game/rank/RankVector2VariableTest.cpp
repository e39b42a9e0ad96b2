// The two-float rank-dependent value: its growth rule and its pushes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rank/RankVector2Variable.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace rank_test {
/// A bindable receiver of two-float values.
class Aimer : public platform::Component {
  PLATFORM_OBJECT(Aimer)
 public:
  void Aim(platform::Vec2 at) { aim = at; }
  // Starts at -1 in both components, a value no test pushes, so an untouched receiver can be told
  // from one that was called.
  platform::Vec2 aim{-1};
};
}  // namespace rank_test

// Bindings find the method through the name registered here, so the string must match the one used
// in the binding below.
PLATFORM_REGISTER_TYPE(rank_test::Aimer, "rank_test::Aimer") {
  type.Base<platform::Component>().Operation("Aim", &rank_test::Aimer::Aim);
}

namespace {

using platform::Vec2;
using Utility::RankVector2Variable;

// Writes a field by its reflected name. The lookup is dereferenced unchecked, so the name must
// exist, and V must be the field's own type: a bare literal for "guid" would deduce const char*,
// hence the explicit std::string at the calls.
template <class V>
void SetField(platform::Object& object, const char* field, V value) {
  *object.Type().FindField(field)->Get<V>(static_cast<platform::Object*>(&object)) =
      std::move(value);
}

// Members are built in declaration order: the log capture exists before the engine comes up and
// outlives it, and the engine exists before the variable's scene object is created.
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
  // Level 1 is the last table entry and is read as it stands. Each level beyond multiplies that
  // entry by overflowPower once more: (2, 4) * 1.5 = (3, 6), then * 1.5 again = (4.5, 9).
  EXPECT_EQ(variable->GetLevelVariable(1), Vec2(2, 4));
  EXPECT_EQ(variable->GetLevelVariable(2), Vec2(3, 6));
  EXPECT_EQ(variable->GetLevelVariable(3), Vec2(4.5f, 9));
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
}

TEST_F(RankVector2VariableTest, EmptyTableIsZeroAtEveryLevel) {
  // With no last entry there is nothing to grow from, so level 7 must give zero just as level 0
  // does.
  for (int level : {0, 1, 7}) EXPECT_EQ(variable->GetLevelVariable(level), Vec2(0.0f));
}

TEST_F(RankVector2VariableTest, FollowsItsRank) {
  Rank* rank = platform::SceneObject::Create("Rank")->AddComponent<Rank>();
  rank->guid = "size";
  SetField(*variable, "guid", std::string("size"));
  // One entry covers level 0 only, so the first purchase already lands past the table: 1 * 1.15,
  // the default growth, in each component.
  SetField(*variable, "levelValues", std::vector<Vec2>{{1, 1}});
  std::vector<Vec2> pushed;
  // The listener is added before the first frame, yet one push is expected. The starting value (1,
  // 1) must therefore not be raised here, only the change made by the purchase.
  variable->VariableChanged.Add([&](Vec2 value) { pushed.push_back(value); });
  engine.RunFrame(1.0f / 60.0f);
  rank->BuyNextLevel();
  EXPECT_EQ(pushed, (std::vector<Vec2>{{1.15f, 1.15f}}));
  EXPECT_EQ(variable->GetCurrentVariable(), Vec2(1.15f, 1.15f));
}

TEST_F(RankVector2VariableTest, EventsAreAuthorableAndSurviveInstantiation) {
  const platform::reflect::TypeInfo& type = RankVector2Variable::StaticType();
  ASSERT_NE(type.FindField("VariableChanged"), nullptr);
  EXPECT_EQ(type.FindField("VariableChanged")->kind, platform::reflect::FieldKind::CallbackList);
  const platform::reflect::FieldInfo* setter = type.FindField("setterEvent");
  ASSERT_NE(setter, nullptr);
  EXPECT_EQ(setter->kind, platform::reflect::FieldKind::AuthoredEvent);

  platform::SceneObject::Create("Rank")->AddComponent<Rank>()->guid = "size";
  platform::SceneObject* original = platform::SceneObject::CreateUnborn("Template");
  auto* templateVariable = original->AddComponent<RankVector2Variable>();
  auto* templateAimer = original->AddComponent<rank_test::Aimer>();
  SetField(*templateVariable, "guid", std::string("size"));
  SetField(*templateVariable, "levelValues", std::vector<Vec2>{{2, 3}});
  // The binding targets the template's own receiver. Instantiation has to redirect it to the
  // copy's receiver, or the copy would steer its template.
  setter->Get<platform::AuthoredEvent<Vec2>>(static_cast<platform::Object*>(templateVariable))
      ->bindings()
      .push_back({templateAimer, "Aim", {}});

  platform::SceneObject* copy = platform::SceneObject::Instantiate(*original);
  // The rank is at level 0, so the first frame sends the table's (2, 3) through the authored event
  // without any purchase. The template receives nothing and keeps its -1.
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(copy->GetComponent<rank_test::Aimer>()->aim, Vec2(2, 3));
  EXPECT_EQ(templateAimer->aim, Vec2(-1));
}

}  // namespace
