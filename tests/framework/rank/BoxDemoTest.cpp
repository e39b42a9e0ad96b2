// The rank demonstration: the row of boxes, payment per turn, and the sample scene
// played with a scripted tap on its purchase button.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "framework/rank/Box.h"
#include "framework/rank/BoxController.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Find.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/TouchInput.h"
#include "platform/ui/Graphic.h"
#include "tests/framework/rank/RankFixture.h"

namespace rank_test {
namespace {

using platform::LogLevel;

// Builds the row of boxes from hand-made ranks and from the sample scene, and checks spawning and
// income. A rank's level picks a value from a variable's list, the controller takes count, speed
// and income from such variables, and the boxes turn and pay into the core's game money.
// MakeController() has to come before the first frame, which spawns the boxes. The scene test
// builds its own engine and reaches controller, rank and core through their static lookups.
class BoxDemoTest : public RankTest {
 protected:
  BoxDemoTest() {
    Make<platform::TouchInput>("Touch");
    Make<Managers::ActionManager>("Hub");
    platform::SceneObject* coreHolder = platform::SceneObject::Create("Core");
    coreHolder->SetActive(false);
    core = coreHolder->AddComponent<Managers::CoreManager>();
    // The holder is inactive while the core is added, so autoStart is already off when the holder
    // becomes active.
    core->autoStart = false;
    coreHolder->SetActive(true);
  }

  /// A controller whose variables follow three fresh ranks.
  BoxController* MakeController(std::vector<int> counts, float speedValue, float incomeValue) {
    // Just the count rank is kept, because its level is the one a test raises.
    countRank = MakeRank("count");
    MakeRank("speed");
    MakeRank("income");
    platform::SceneObject* holder = platform::SceneObject::Create("Boxes");
    auto* count = holder->AddComponent<RankIntVariable>();
    // The guid ties the variable to the rank of that name, and levelValues is indexed by level, so
    // the one-entry lists below give their value at level 0.
    SetField(*count, "guid", std::string("count"));
    SetField(*count, "levelValues", std::move(counts));
    auto* speed = holder->AddComponent<RankFloatVariable>();
    SetField(*speed, "guid", std::string("speed"));
    SetField(*speed, "levelValues", std::vector<float>{speedValue});
    auto* income = holder->AddComponent<RankFloatVariable>();
    SetField(*income, "guid", std::string("income"));
    SetField(*income, "levelValues", std::vector<float>{incomeValue});
    auto* controller = holder->AddComponent<BoxController>();
    controller->count = count;
    controller->speed = speed;
    controller->income = income;
    return controller;
  }

  Managers::CoreManager* core = nullptr;
  Rank* countRank = nullptr;
};

TEST_F(BoxDemoTest, SpawnsTheCountInARowAndOneBoxPerCountChange) {
  BoxController* controller = MakeController({2, 5, 6}, 90, 1);
  Frames(1);
  ASSERT_EQ(controller->SpawnedBoxes().size(), 2u);
  EXPECT_EQ(controller->SpawnedBoxes()[0]->transform()->position(), platform::Vec3(0.0f));
  EXPECT_EQ(controller->SpawnedBoxes()[1]->transform()->position(),
            platform::Vec3(1.5f, 0.0f, 0.0f));
  // The new box appears during the purchase itself, with no frame in between, and takes the next
  // place at 2 × 1.5 = 3. A rise of three in the value still adds one box.
  countRank->BuyNextLevel();  // the count jumps from 2 to 5
  ASSERT_EQ(controller->SpawnedBoxes().size(), 3u);
  EXPECT_EQ(controller->SpawnedBoxes()[2]->transform()->position(),
            platform::Vec3(3.0f, 0.0f, 0.0f));
}

TEST_F(BoxDemoTest, ATurnPaysOnceEvenWhenAFrameTurnsFurther) {
  BoxController* controller = MakeController({1}, 900, 7);
  // A frame of no length spawns the box without turning it, so the angle starts from 0.
  Frames(1, 0.0f);
  Samples::Demo::Box* box = controller->SpawnedBoxes()[0].Get();
  // At 900 degrees a second, 0.3 s falls short of a full 360, so nothing is paid yet.
  Frames(1, 0.3f);  // 270 degrees
  EXPECT_FLOAT_EQ(core->GameMoney(), 0.0f);
  EXPECT_FLOAT_EQ(box->angleCounter, 270.0f);
  Frames(1, 0.3f);  // 540 degrees in all: one payout, the excess dropped
  EXPECT_FLOAT_EQ(core->GameMoney(), 7.0f);
  // A carried remainder would read 180 here.
  EXPECT_FLOAT_EQ(box->angleCounter, 0.0f);
}

TEST_F(BoxDemoTest, WithoutACountVariableNothingSpawns) {
  // This controller gets none of its variables; the missing count is logged as an error and the
  // frame still completes.
  auto* controller = Make<BoxController>("Boxes");
  Frames(1);
  EXPECT_TRUE(controller->SpawnedBoxes().empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "BoxController has no count variable"));
}

TEST(RankDemoScene, BoxesEarnAndAScriptedTapBuysALevel) {
  platform::Prefs::Use(nullptr);
  // Declared before the engine, so it is destroyed after it and still exists during the engine's
  // teardown.
  platform::CaptureLog log;
  platform::Engine engine;
  // The purchase button sits 360 px above the bottom centre of the 1080 x 1920 screen.
  auto input = std::make_unique<platform::ScriptedInput>();
  // The finger goes up at 2.6 s, after the money check at 2.5 s and well before the run ends at
  // 3.5 s.
  input->FingerDown(2.5, 0, {540, 360}).FingerUp(2.6, 0);
  platform::InputSystem::Get().SetSource(std::move(input));
  // On failure the last log entry, if there is one, is printed as a hint to the cause.
  ASSERT_NE(platform::SceneManager::LoadScene("scenes/RankDemo.json"), nullptr)
      << (log.Entries().empty() ? "" : log.Entries().back().message);

  engine.RunFrames(150, 1.0f / 60.0f);  // two boxes, one turn a second, 5 a turn
  auto* controller = BoxController::Instance();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->SpawnedBoxes().size(), 2u);
  // After 2.5 s each box has finished two turns: 2 boxes × 2 turns × 5 = 20, and the half turn
  // under way pays nothing.
  EXPECT_FLOAT_EQ(Managers::CoreManager::Instance()->GameMoney(), 20.0f);

  engine.RunFrames(60, 1.0f / 60.0f);
  EXPECT_EQ(Rank::GetRank("demo_count")->Level(), 1);
  EXPECT_EQ(controller->SpawnedBoxes().size(), 3u);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace rank_test
