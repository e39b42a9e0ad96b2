// The shipped heads take their stem joint's settings from the one head joint preset:
// every head that comes to life (at start, on unlock, on regrowth) applies it, a change
// of the preset file retunes every peg, and the peg keeps what it owns (the collision
// switch of its lock state, the joint's body).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "framework/rank/Rank.h"
#include "game/gameplay/PegHead.h"
#include "game/gameplay/Preset.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ContentRoot.h"
#include "platform/math/Vector.h"
#include "platform/physics/ConfigurableJoint.h"
#include "tests/game/e2e/MainSceneFixture.h"
#include "tests/support/TempFolder.h"

namespace game_e2e {
namespace {

using platform::ConfigurableJoint;

constexpr const char* kPresetTemplate = "templates/pegs/HeadJointPreset.json";

const ConfigurableJoint& PresetJoint() {
  const platform::SceneObject* holder =
      platform::AssetDatabase::Current().LoadTemplate(kPresetTemplate);
  EXPECT_NE(holder, nullptr);
  auto* preset = holder->GetComponent<RuntimePresets::Preset>();
  EXPECT_NE(preset, nullptr);
  auto* joint = dynamic_cast<ConfigurableJoint*>(preset->TargetComponent());
  EXPECT_NE(joint, nullptr);
  return *joint;
}

void ExpectSameSettings(const ConfigurableJoint& joint, const ConfigurableJoint& preset,
                        const std::string& peg) {
  SCOPED_TRACE(peg);
  EXPECT_EQ(joint.anchor(), preset.anchor());
  EXPECT_EQ(joint.axis(), preset.axis());
  EXPECT_EQ(joint.secondaryAxis(), preset.secondaryAxis());
  EXPECT_EQ(joint.xMotion(), preset.xMotion());
  EXPECT_EQ(joint.yMotion(), preset.yMotion());
  EXPECT_EQ(joint.zMotion(), preset.zMotion());
  EXPECT_EQ(joint.angularXMotion(), preset.angularXMotion());
  EXPECT_EQ(joint.angularYMotion(), preset.angularYMotion());
  EXPECT_EQ(joint.angularZMotion(), preset.angularZMotion());
  EXPECT_EQ(joint.linearLimit().limit, preset.linearLimit().limit);
  EXPECT_EQ(joint.lowAngularXLimit().limit, preset.lowAngularXLimit().limit);
  EXPECT_EQ(joint.highAngularXLimit().limit, preset.highAngularXLimit().limit);
  EXPECT_EQ(joint.angularYLimit().limit, preset.angularYLimit().limit);
  EXPECT_EQ(joint.angularZLimit().limit, preset.angularZLimit().limit);
  EXPECT_EQ(joint.angularXLimitSpring().spring, preset.angularXLimitSpring().spring);
  EXPECT_EQ(joint.angularXLimitSpring().damper, preset.angularXLimitSpring().damper);
  EXPECT_EQ(joint.angularYZLimitSpring().spring, preset.angularYZLimitSpring().spring);
  EXPECT_EQ(joint.angularYZLimitSpring().damper, preset.angularYZLimitSpring().damper);
  // The collision switch follows the peg's lock state, not the preset.
  EXPECT_TRUE(joint.enableCollision());
}

/// Every peg with a head sits on a joint with the preset's settings; answers how many.
int ExpectHeadsTakeThePreset(const std::vector<Game::Peg*>& pegs) {
  const ConfigurableJoint& preset = PresetJoint();
  int heads = 0;
  for (const Game::Peg* peg : pegs) {
    if (peg->IsBroken() || !peg->IsChainStrengthEnough()) continue;
    ++heads;
    ExpectSameSettings(*peg->headJoint, preset, peg->sceneObject()->name());
  }
  return heads;
}

/// An unlocked peg out of the rope's reach while the avatar stands at the start.
Game::Peg* FarthestFromTheAvatar(const std::vector<Game::Peg*>& pegs) {
  const platform::Vec3 avatar = Game::RopePlayer::Instance()->playerAvatar->transform()->position();
  const auto away = [&avatar](const Game::Peg* peg) {
    return platform::Distance(peg->transform()->position(), avatar);
  };
  Game::Peg* farthest = nullptr;
  for (Game::Peg* peg : pegs) {
    if (!peg->IsChainStrengthEnough()) continue;
    if (!farthest || away(peg) > away(farthest)) farthest = peg;
  }
  return farthest;
}

TEST_F(MainSceneTest, TheShippedHeadsSitOnJointsWithThePresetsSettings) {
  Boot();
  EXPECT_GT(ExpectHeadsTakeThePreset(Pegs()), 0);
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
}

/// The shipped game on a copy of the content whose preset differs from the values the
/// peg template's own joint carries.
class RetunedPresetTest : public MainSceneTest {
 protected:
  RetunedPresetTest() {
    std::filesystem::copy(platform::ContentRoot::Get(), content.Path(),
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path file = content / kPresetTemplate;
    std::string text = platform::testutil::ReadBytes(file);
    const std::vector<std::pair<std::string, std::string>> edits = {
        {R"("highAngularXLimit": {"limit": 50})", R"("highAngularXLimit": {"limit": 35})"},
        {R"("angularXLimitSpring": {"spring": 2.5, "damper": 0.15})",
         R"("angularXLimitSpring": {"spring": 6, "damper": 0.4})"}};
    for (const auto& [from, to] : edits) {
      const auto at = text.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    platform::testutil::WriteBytes(file, text);
    platform::ContentRoot::Set(content.Path());
  }
  ~RetunedPresetTest() override {
    engine.reset();
    platform::ContentRoot::Set({});
  }

  platform::testutil::TempFolder content;
};

TEST_F(RetunedPresetTest, EveryHeadTakesTheFilesValuesAtStartOnUnlockAndOnRegrowth) {
  Boot();
  const ConfigurableJoint& preset = PresetJoint();
  EXPECT_EQ(preset.highAngularXLimit().limit, 35);
  EXPECT_EQ(preset.angularXLimitSpring().spring, 6);
  const int unlocked = ExpectHeadsTakeThePreset(Pegs());
  ASSERT_GT(unlocked, 0);

  Rank& strength = *Game::UpgradeManager::Instance()->chainStrength;
  strength.Level(strength.price.maxLevel - 1);
  strength.BuyNextLevel();
  Seconds(2 * kFrame);
  EXPECT_GT(ExpectHeadsTakeThePreset(Pegs()), unlocked)
      << "the heads of the unlocked kinds come to life now";

  // A regrown head applies the preset again to the joint already built, which keeps its
  // body.
  Game::Peg* peg = FarthestFromTheAvatar(Pegs());
  ASSERT_NE(peg, nullptr);
  ConfigurableJoint& joint = *peg->headJoint;
  const platform::RigidBody* connected = joint.connectedBody();
  peg->CutHead();
  joint.highAngularXLimit({10});
  Seconds(peg->restoreDelay + 2 * kFrame);
  ASSERT_FALSE(peg->IsBroken());
  ExpectSameSettings(joint, preset, "regrown");
  EXPECT_EQ(joint.connectedBody(), connected);
}

}  // namespace
}  // namespace game_e2e
