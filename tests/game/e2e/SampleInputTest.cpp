// The scripted inputs shipped in content/inputs, played on the shipped game as the
// player and the simulator play them: the walk onto the upgrade pad shows the panel,
// the sweep through the first cluster cuts heads of the open kind only.
#include <gtest/gtest.h>

#include <string>

#include "game/gameplay/GameFigures.h"
#include "game/ui/UIUpgradeButtons.h"
#include "tests/game/e2e/MainSceneFixture.h"

namespace game_e2e {
namespace {

class SampleInputTest : public MainSceneTest {
 protected:
  /// Boots, then plays content/inputs/`name` to its end and a second beyond.
  void Play(const std::string& name) {
    Boot();
    std::string error;
    auto script = platform::ScriptedInput::LoadFile(
        std::string(ROPEFIELD_CONTENT_DIR) + "/inputs/" + name, error);
    ASSERT_TRUE(script) << error;
    ASSERT_FALSE(script->events().empty());
    // Times count from launch: a boot slower than the first event would bunch them up.
    ASSERT_LT(platform::Time::unscaledTime(), script->events().front().time);
    const double end = script->events().back().time;
    Use(std::move(*script));
    while (platform::Time::unscaledTime() < end + 1.0) engine->RunFrame(kFrame);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
  }
};

TEST_F(SampleInputTest, TheWalkToThePadShowsTheUpgradePanel) {
  Play("WalkToPad.json");
  EXPECT_TRUE(UI::UIUpgradeButtons::Instance()->IsActive());
}

TEST_F(SampleInputTest, TheSweepThroughTheFirstClusterCutsOpenPegs) {
  Play("SweepFirstCluster.json");
  EXPECT_GT((*Game::GameFigures())["headsCut"].get<int>(), 2);
  for (const Game::Peg* peg : Pegs()) {
    if (peg->data->minChainStrengthRankLevel > 0) {
      EXPECT_FALSE(peg->IsBroken()) << peg->sceneObject()->name() << " is locked";
    }
  }
}

}  // namespace
}  // namespace game_e2e
