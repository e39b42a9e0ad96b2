// The shipped content must feel right: the bot plays the main scene from boot for the
// first hour and each feel figure meets its target (the first minutes' pace, the levels
// won and how long each took, the gaps between purchases, purchases that do something),
// so a content change that breaks the game's feel fails here.
#include <gtest/gtest.h>

#include "apps/sim/FeelFigures.h"
#include "apps/sim/Play.h"

namespace sim {
namespace {

TEST(ShippedContent, MeetsTheFeelTargetsWhenTheBotPlays) {
  platform::AppOptions options;
  options.waitForRemoteConfigInFrame = true;
  const PlayResult result = Play(options, {.minutes = 60, .bot = true});
  ASSERT_EQ(result.exitCode, 0) << result.report["log"].dump();
  const FeelFigures feel = FeelFromJson(result.report["feel"]);
  for (const FeelTarget& target : FeelTargets()) {
    EXPECT_TRUE(Meets(feel, target))
        << target.description << ": " << result.report["feel"][target.key].dump() << " against "
        << target.LimitText();
  }
}

}  // namespace
}  // namespace sim
