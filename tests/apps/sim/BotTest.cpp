// The bot's decisions on made-up screens and the input its finger makes from them.
#include <gtest/gtest.h>

#include "apps/sim/BotFinger.h"
#include "apps/sim/BotPolicy.h"

namespace sim {
namespace {

using platform::InputEvent;
using platform::Vec2;
using platform::Vec3;
using Kind = BotIntent::Kind;

// The starting screen for most tests: the avatar at the origin and the upgrade zone ten units to
// its left. Two live, unlocked pegs lie four units away, one ahead on z and one to the right on x.
// The richer peg is locked, and the nearest one, three units behind, has no head, so neither is a
// target. Tests that change positions or prices must keep these distances in mind.
BotView Field() {
  BotView view;
  view.playing = true;
  view.hasAvatar = true;
  view.avatar = Vec3(0, 0, 0);
  view.hasZone = true;
  view.zone = Vec3(-10, 0, 0);
  view.pegs = {
      {.position = Vec3(0, 0, 4), .value = 1, .unlocked = true, .hasHead = true},
      {.position = Vec3(0, 0, 6), .value = 3, .requiredChainStrength = 1, .unlocked = false},
      {.position = Vec3(4, 0, 0), .value = 1, .unlocked = true, .hasHead = true},
      {.position = Vec3(0, 0, -3), .value = 1, .unlocked = true, .hasHead = false},
  };
  auto button = [](const char* track, float x, float price) {
    return ButtonSight{
        .track = track, .rect = {x, 100, 200, 100}, .shown = false, .level = 0, .price = price};
  };
  // The order matters: chainStrengthButton below is an index into this list, and tests reach the
  // buttons and the locked peg by index too.
  view.buttons = {button("Income", 0, 10), button("Speed", 250, 8),
                  button("Chain strength", 500, 30), button("Chain length", 750, 12)};
  view.chainStrengthButton = 2;
  return view;
}

// Whether a button is clickable is worked out here from the money and its price, so set new prices
// before the call and any hidden button after it.
void ShowPanel(BotView& view, float money) {
  view.panelShown = true;
  view.money = money;
  for (ButtonSight& button : view.buttons) {
    button.shown = true;
    button.clickable = money >= button.price;
  }
}

TEST(BotPolicy, StandsStillUntilGameplayRuns) {
  BotPolicy policy;
  BotView view = Field();
  view.playing = false;
  EXPECT_EQ(policy.Decide(view).kind, Kind::Lift);
}

TEST(BotPolicy, PressesNextOnAWonLevelsPanelOnceItHasSettled) {
  BotPolicy policy;
  BotView view = Field();
  view.playing = false;
  view.nextShown = true;
  view.nextRect = {300, 800, 400, 150};
  EXPECT_EQ(policy.Decide(view).kind, Kind::Lift) << "first sight: it may still be popping in";
  view.time = 0.02;
  // The rectangle is the same as in the decision before, so it counts as settled. The tap goes to
  // its centre: 300 + 400 / 2 = 500 and 800 + 150 / 2 = 875.
  BotIntent tap = policy.Decide(view);
  ASSERT_EQ(tap.kind, Kind::Tap);
  EXPECT_EQ(tap.point, Vec2(500, 875));
  view.time = 0.04;
  EXPECT_EQ(policy.Decide(view).kind, Kind::Lift) << "one tap per interval";
  view.nextShown = false;
  view.playing = true;
  view.time = 0.5;
  EXPECT_EQ(policy.Decide(view).kind, Kind::Steer) << "back to harvesting on the new field";
}

TEST(BotPolicy, WalksToTheBestUnlockedPegAndThenToAnother) {
  BotPolicy policy;
  BotView view = Field();
  // Nearest live unlocked peg: the one 4 ahead and the one 4 right tie; the first wins.
  BotIntent intent = policy.Decide(view);
  ASSERT_EQ(intent.kind, Kind::Steer);
  EXPECT_NEAR(intent.direction.x, 0, 1e-5);
  // The y of a steering direction is the world's z, so straight ahead is (0, 1).
  EXPECT_NEAR(intent.direction.y, 1, 1e-5);

  view.time = 1;
  // Only 0.2 short of the first peg, which is near enough to count as visited. The peg at (4, 0,
  // 0) is next, so the direction is about (0.72, -0.69).
  view.avatar = Vec3(0, 0, 3.8f);
  intent = policy.Decide(view);
  ASSERT_EQ(intent.kind, Kind::Steer);
  // Reached: the next best is not the locked, richer peg further ahead.
  EXPECT_GT(intent.direction.x, 0.5f);
  EXPECT_LT(intent.direction.y, 0);
}

// Two rich pegs a step apart and a third far off: after the two, the bot walks to the
// third instead of shuttling between the neighbours with its rope swept through nothing.
TEST(BotPolicy, LeavesTwoNeighbouringPegsForAnotherOnceItHasVisitedBoth) {
  BotPolicy policy;
  BotView view = Field();
  view.pegs = {
      {.position = Vec3(1, 0, 0), .value = 10, .unlocked = true, .hasHead = true},
      {.position = Vec3(2, 0, 0), .value = 10, .unlocked = true, .hasHead = true},
      {.position = Vec3(2, 0, -6), .value = 10, .unlocked = true, .hasHead = true},
  };
  // From the origin to the peg at x = 1, from there to its neighbour at x = 2, and then straight
  // back along z to the third. Equal values leave distance and earlier visits to decide.
  const Vec2 expected[] = {Vec2(1, 0), Vec2(1, 0), Vec2(0, -1)};
  const Vec3 standing[] = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0)};
  for (int step = 0; step < 3; ++step) {
    view.time = step;
    view.avatar = standing[step];
    const BotIntent intent = policy.Decide(view);
    ASSERT_EQ(intent.kind, Kind::Steer) << "step " << step;
    EXPECT_NEAR(intent.direction.x, expected[step].x, 1e-5) << "step " << step;
    EXPECT_NEAR(intent.direction.y, expected[step].y, 1e-5) << "step " << step;
  }
}

TEST(BotPolicy, ShopsForAChainStrengthThatOpensALockedKindFirst) {
  BotView view = Field();
  // Chain strength costs 30 and Speed only 8, yet it is wanted first because the locked peg needs
  // strength 1 and the track is at level 0.
  EXPECT_EQ(BotPolicy::WantedButton(view), 2u);
  view.pegs[1].unlocked = true;
  EXPECT_EQ(BotPolicy::WantedButton(view), 1u) << "then the cheapest track";
  // With Speed out, Income at 10 is cheaper than Chain length at 12.
  view.buttons[1].maxed = true;
  EXPECT_EQ(BotPolicy::WantedButton(view), 0u) << "maxed tracks are not offered";

  BotPolicy policy;
  view = Field();
  // One short of the price of 30. The bot saves up for the wanted button and does not spend the 29
  // on a cheaper one.
  view.money = 29;
  EXPECT_EQ(policy.Decide(view).direction, Vec2(0, 1)) << "cannot afford it: harvest";
  view.money = 30;
  const BotIntent intent = policy.Decide(view);
  EXPECT_EQ(policy.goal(), BotPolicy::Goal::Shop);
  EXPECT_EQ(intent.direction, Vec2(-1, 0)) << "to the upgrade zone";
}

TEST(BotPolicy, InTheZoneWaitsForTheButtonsToSettleThenTapsAndGoesBack) {
  BotPolicy policy;
  BotView view = Field();
  view.money = 35;
  // This call is made for its effect on the policy: 35 covers the price of 30, so the goal becomes
  // Shop. The avatar is never moved; the panel being shown is what tells the bot that it has
  // arrived.
  policy.Decide(view);
  ShowPanel(view, 35);
  view.buttons[2].rect.width = 50;  // still popping in
  view.time = 1;
  EXPECT_EQ(policy.Decide(view).kind, Kind::Lift);
  EXPECT_EQ(policy.goal(), BotPolicy::Goal::Buy);
  // Growing from 50 to 200 is a change, so this frame still lifts. Only the next one, with the
  // same rectangle as the frame before, brings the tap.
  view.buttons[2].rect.width = 200;
  view.time = 1.02;
  EXPECT_EQ(policy.Decide(view).kind, Kind::Lift) << "changed since the last frame";
  view.time = 1.04;
  BotIntent tap = policy.Decide(view);
  ASSERT_EQ(tap.kind, Kind::Tap);
  // 500 + 200 / 2 = 600 and 100 + 100 / 2 = 150.
  EXPECT_EQ(tap.point, Vec2(600, 150)) << "the centre of the chain-strength button";

  // Bought: five left, nothing clickable; one tap interval later it goes back to work.
  view.buttons[2].level = 1;
  view.buttons[2].price = 60;
  view.pegs[1].unlocked = true;
  // Called after the new price is set, so that clickable is worked out from it. Five is below the
  // lowest price of 8, which ends the visit.
  ShowPanel(view, 5);
  view.time = 1.06;
  EXPECT_EQ(policy.Decide(view).kind, Kind::Steer);
  EXPECT_EQ(policy.goal(), BotPolicy::Goal::Harvest);
}

TEST(BotPolicy, AfterAVisitThatBoughtNothingShopsAgainOnceOutOfTheZone) {
  BotPolicy policy;
  BotView view = Field();
  view.pegs[1].unlocked = true;
  // Enough for Speed at 8 and for nothing else, as Income costs 10.
  view.money = 9;
  policy.Decide(view);
  EXPECT_EQ(policy.goal(), BotPolicy::Goal::Shop);
  ShowPanel(view, 9);
  // Hiding the one affordable button makes a visit in which nothing can be bought.
  view.buttons[1].shown = false;
  view.buttons[1].clickable = false;
  // A few frames without a button to tap are enough for the bot to give up and harvest.
  for (double t = 1; t < 1.1; t += 0.02) {
    view.time = t;
    policy.Decide(view);
  }
  EXPECT_EQ(policy.goal(), BotPolicy::Goal::Harvest);
  view.time = 1.12;
  policy.Decide(view);
  EXPECT_EQ(policy.goal(), BotPolicy::Goal::Harvest) << "still in the zone";
  // The hidden panel stands for having left the zone. The money still covers Speed, so the bot
  // turns round at once; while the panel was shown, the same money did not send it back to
  // shopping.
  view.panelShown = false;
  view.time = 1.14;
  policy.Decide(view);
  EXPECT_EQ(policy.goal(), BotPolicy::Goal::Shop) << "no waiting: a quick re-entry";
}

TEST(BotPolicy, TurnsAsideWhenAWalkMakesNoHeadway) {
  BotPolicy policy;
  BotView view = Field();
  // A single peg leaves no other target to switch to, and the avatar's position is never updated,
  // so the walk makes no progress.
  view.pegs = {{.position = Vec3(0, 0, 10), .value = 1, .unlocked = true, .hasHead = true}};
  for (double t = 0; t < 2.0; t += 0.5) {
    view.time = t;
    EXPECT_EQ(policy.Decide(view).direction, Vec2(0, 1)) << t;
  }
  view.time = 2.0;
  // After two seconds without headway the bot steers at right angles to the peg. Either side will
  // do, hence the absolute value.
  const Vec2 aside = policy.Decide(view).direction;
  EXPECT_NEAR(std::abs(aside.x), 1, 1e-5);
  EXPECT_NEAR(aside.y, 0, 1e-5);
  // 1.2 s after the turn, so the detour is over and the bot heads for the peg again.
  view.time = 3.2;
  EXPECT_EQ(policy.Decide(view).direction, Vec2(0, 1)) << "the detour lasts a second";
}

TEST(BotFinger, SteersFromASpotOffTheUiAndTapsWithAFreshTouch) {
  // The lower middle of the screen is covered by UI.
  BotFinger finger([](Vec2 point) { return point.y <= 600; });
  std::vector<InputEvent> events;
  // The first steer only puts the finger down, and the drag follows in the next call. On a screen
  // of 1000 by 2000 the finger lands at x = 250, y = 1000, above the covered part that ends at
  // 600.
  finger.Act({.kind = Kind::Steer, .direction = Vec2(1, 0)}, 1000, 2000, events);
  ASSERT_EQ(events.size(), 1u) << "the drag waits for the joystick to centre";
  EXPECT_EQ(events[0].type, InputEvent::Type::FingerDown);
  EXPECT_EQ(events[0].position, Vec2(250, 1000));

  events.clear();
  // The finger moves kDragPixels from the spot where it went down, in the direction asked for.
  finger.Act({.kind = Kind::Steer, .direction = Vec2(0, -1)}, 1000, 2000, events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].position, Vec2(250, 1000 - BotFinger::kDragPixels));

  events.clear();
  // The steering touch has to end before the new one begins, so one call gives two events, in this
  // order.
  finger.Act({.kind = Kind::Tap, .point = Vec2(600, 150)}, 1000, 2000, events);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, InputEvent::Type::FingerUp);
  EXPECT_EQ(events[1].type, InputEvent::Type::FingerDown);
  EXPECT_EQ(events[1].position, Vec2(600, 150));

  events.clear();
  // An empty intent lifts the finger once. Repeating it with no finger down adds nothing, so no
  // second FingerUp is sent.
  finger.Act({}, 1000, 2000, events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, InputEvent::Type::FingerUp);
  events.clear();
  finger.Act({}, 1000, 2000, events);
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace sim
