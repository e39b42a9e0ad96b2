// The shipped content must feel right: the bot plays the main scene from boot and each
// feel figure meets its target, so a content change that breaks the game's feel fails
// here. Ten minutes of play cover every figure once every kind is unlocked by then; only
// a later unlock needs the full fifteen minutes of its target.
#include <gtest/gtest.h>

#include "apps/sim/FeelFigures.h"
#include "apps/sim/Play.h"

namespace sim {
namespace {

PlayResult BotPlays(double minutes) {
  platform::AppOptions options;
  options.waitForRemoteConfigInFrame = true;
  return Play(options, {.minutes = minutes, .bot = true});
}

TEST(ShippedContent, MeetsTheFeelTargetsWhenTheBotPlays) {
  PlayResult result = BotPlays(10);
  if (result.report["feel"]["allKindsUnlockedSeconds"].is_null()) result = BotPlays(15);
  ASSERT_EQ(result.exitCode, 0) << result.report["log"].dump();
  const FeelFigures feel = FeelFromJson(result.report["feel"]);
  for (const FeelTarget& target : FeelTargets()) {
    EXPECT_TRUE(Meets(feel, target))
        << target.description << ": " << result.report["feel"][target.key].dump() << " s against "
        << target.limitSeconds << " s";
  }
}

}  // namespace
}  // namespace sim
