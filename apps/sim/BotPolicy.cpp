/*
 * Turns each frame's BotView into one BotIntent. Decide keeps a goal between frames and passes the
 * frame to PressNext, Buy, Walk or Harvest, which ends in Walk once it has a target. Tap spacing,
 * target patience, headway and detours are all measured against view.time, and the settling checks
 * compare rectangles with those of the previous call, so Decide is meant to run once per frame
 * with time moving forward.
 */
#include "apps/sim/BotPolicy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/math/Math.h"

namespace sim {
namespace {

using platform::Vec2;
using platform::Vec3;

constexpr float kReachDistance = 0.6f;
constexpr double kTargetPatienceSeconds = 6;
constexpr double kHeadwayWindowSeconds = 2;
constexpr float kHeadwayDistance = 0.5f;
constexpr double kDetourSeconds = 1;

// Height is left out, so a peg's position above or below the avatar's never keeps it from being
// reached.
float GroundDistance(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// Points closer than 1e-4 give the zero vector instead of a division by almost nothing; Walk
// answers that with a lift.
Vec2 GroundDirection(Vec3 from, Vec3 to) {
  const Vec2 delta(to.x - from.x, to.z - from.z);
  const float length = std::hypot(delta.x, delta.y);
  return length > 1e-4f ? delta / length : Vec2(0.0f);
}

bool OpensAKind(const BotView& view) {
  if (view.chainStrengthButton < 0) return false;
  // One purchase raises the level by one: at level 2 a locked peg asking for 3 counts, one asking
  // for 4 does not.
  const int next = view.buttons[view.chainStrengthButton].level + 1;
  for (const PegSight& peg : view.pegs) {
    if (!peg.unlocked && peg.requiredChainStrength <= next) return true;
  }
  return false;
}

bool SameRect(const platform::Rect& a, const platform::Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

std::optional<std::size_t> BotPolicy::WantedButton(const BotView& view) {
  // OpensAKind is false for index -1, so it must be tested before the button is looked up.
  if (OpensAKind(view) && !view.buttons[view.chainStrengthButton].maxed) {
    return static_cast<std::size_t>(view.chainStrengthButton);
  }
  std::optional<std::size_t> cheapest;
  for (std::size_t i = 0; i < view.buttons.size(); ++i) {
    if (view.buttons[i].maxed) continue;
    // The comparison is strict, so of two equal prices the earlier button wins.
    if (!cheapest || view.buttons[i].price < view.buttons[*cheapest].price) cheapest = i;
  }
  return cheapest;
}

std::optional<std::size_t> BotPolicy::BestPeg(const BotView& view, const std::deque<Vec3>& avoid) {
  std::optional<std::size_t> best;
  float bestScore = -std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < view.pegs.size(); ++i) {
    const PegSight& peg = view.pegs[i];
    if (!peg.unlocked) continue;
    if (std::any_of(avoid.begin(), avoid.end(),
                    [&](Vec3 place) { return GroundDistance(peg.position, place) < 1.0f; })) {
      continue;
    }
    // The added 3 keeps a peg at the avatar's feet from scoring without bound. A value of 10 at
    // distance 2 scores 10 / 5 = 2; without its head it drops to about 0.67, the same as a whole
    // peg of that value at distance 12.
    const float score = peg.value / (GroundDistance(peg.position, view.avatar) + 3.0f) *
                        (peg.hasHead ? 1.0f : 1.0f / 3.0f);
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

BotIntent BotPolicy::Decide(const BotView& view) {
  // Comes before the playing and avatar checks, so the button is pressed even when those would
  // make the bot idle.
  if (view.nextShown) return PressNext(view);
  // Forgetting the rectangle makes the button's next appearance wait at least one frame before it
  // can count as settled.
  _lastNextRect.reset();
  if (!view.playing || !view.hasAvatar) return {};
  const std::optional<std::size_t> wanted = WantedButton(view);
  const bool canAfford = wanted && view.money >= view.buttons[*wanted].price;
  if (view.panelShown && (_goal == Goal::Shop || _goal == Goal::Buy)) _goal = Goal::Buy;
  // Buy clears this flag when it gives up. Until the panel has been seen hidden, Harvest cannot
  // turn into Shop, which stops the bot from flipping between the two while still standing in the
  // zone.
  if (!view.panelShown) _leftZoneSinceVisit = true;
  if (_goal == Goal::Harvest && canAfford && view.hasZone && _leftZoneSinceVisit) {
    _goal = Goal::Shop;
  }
  if (_goal == Goal::Shop && !canAfford) _goal = Goal::Harvest;
  switch (_goal) {
    case Goal::Buy:
      return Buy(view);
    case Goal::Shop:
      return Walk(view, view.zone);
    case Goal::Harvest:
      break;
  }
  return Harvest(view);
}

BotIntent BotPolicy::Buy(const BotView& view) {
  // Called before any early return because it also stores this frame's rectangles for the next
  // comparison.
  const bool settled = ButtonsSettled(view);
  std::optional<std::size_t> choice;
  const std::optional<std::size_t> wanted = WantedButton(view);
  if (wanted && view.buttons[*wanted].clickable) {
    choice = wanted;
  } else {
    for (std::size_t i = 0; i < view.buttons.size(); ++i) {
      if (view.buttons[i].clickable &&
          (!choice || view.buttons[i].price < view.buttons[*choice].price)) {
        choice = i;
      }
    }
  }
  // Finding nothing clickable ends the visit only once the buttons have settled; before that the
  // bot waits. The harvest step runs in the same frame, so no frame is lost.
  if (!view.panelShown || (!choice && settled)) {
    _leftZoneSinceVisit = false;
    _goal = Goal::Harvest;
    return Harvest(view);
  }
  // The empty intent is a Lift, so a finger still steering is released while the bot waits.
  // PressNext shares _lastTap, which keeps the interval across both kinds of tap.
  if (!settled || !choice || view.time - _lastTap < kTapInterval) return {};
  _lastTap = view.time;
  const platform::Rect& rect = view.buttons[*choice].rect;
  return {.kind = BotIntent::Kind::Tap,
          .point = Vec2(rect.x + rect.width / 2, rect.y + rect.height / 2)};
}

// Drops the goal and all remembered targets, so harvesting afterwards starts with a fresh choice.
// The first frame only records the rectangle; a tap needs a second frame with the same one, wider
// than 1.
BotIntent BotPolicy::PressNext(const BotView& view) {
  _goal = Goal::Harvest;
  _target.reset();
  _recentTargets.clear();
  const bool settled =
      _lastNextRect && SameRect(*_lastNextRect, view.nextRect) && view.nextRect.width > 1;
  _lastNextRect = view.nextRect;
  if (!settled || view.time - _lastTap < kTapInterval) return {};
  _lastTap = view.time;
  const platform::Rect& rect = view.nextRect;
  return {.kind = BotIntent::Kind::Tap,
          .point = Vec2(rect.x + rect.width / 2, rect.y + rect.height / 2)};
}

bool BotPolicy::ButtonsSettled(const BotView& view) {
  std::vector<platform::Rect> rects;
  for (const ButtonSight& button : view.buttons) rects.push_back(button.rect);
  // A changed number of buttons counts as unsettled, and the loop then compares nothing.
  bool settled = rects.size() == _lastRects.size();
  for (std::size_t i = 0; settled && i < rects.size(); ++i) {
    settled = SameRect(rects[i], _lastRects[i]) && rects[i].width > 1;
  }
  _lastRects = std::move(rects);
  return settled;
}

BotIntent BotPolicy::Harvest(const BotView& view) {
  const bool reached = _target && GroundDistance(*_target, view.avatar) < kReachDistance;
  const bool tired = _target && view.time - _targetSince > kTargetPatienceSeconds;
  if (!_target || reached || tired) {
    if (_target) {
      // The old target is stored before the new choice, so the peg just reached or given up is
      // itself excluded. The deque holds three places; a fourth pushes out the oldest.
      _recentTargets.push_back(*_target);
      if (_recentTargets.size() > kRecentTargets) _recentTargets.pop_front();
    }
    const auto best = BestPeg(view, _recentTargets);
    // When the recent places rule out every unlocked peg, the choice is repeated without them, so
    // a field with one unlocked peg still gives a target.
    const auto any = best ? best : BestPeg(view, {});
    if (!any) return {};
    _target = view.pegs[*any].position;
    _targetSince = view.time;
  }
  return Walk(view, *_target);
}

BotIntent BotPolicy::Walk(const BotView& view, Vec3 to) {
  // Progress is judged once per window. If the window opened at 10 s and the avatar has moved only
  // 0.3 by 12 s, with the goal still more than 0.6 away, a detour runs until 13 s.
  if (view.time - _windowStartTime >= kHeadwayWindowSeconds) {
    if (view.time >= _detourUntil && GroundDistance(view.avatar, _windowStart) < kHeadwayDistance &&
        GroundDistance(view.avatar, to) > kReachDistance) {
      _detourUntil = view.time + kDetourSeconds;
      _detourSide = -_detourSide;
    }
    _windowStart = view.avatar;
    _windowStartTime = view.time;
  }
  Vec2 direction = GroundDirection(view.avatar, to);
  // A quarter turn of the wanted direction: (1, 0) becomes (0, 1) times the side. The side flips
  // before each detour, so the first one uses -1 and goes along (0, -1).
  if (view.time < _detourUntil) direction = Vec2(-direction.y, direction.x) * _detourSide;
  if (direction == Vec2(0.0f)) return {};
  return {.kind = BotIntent::Kind::Steer, .direction = direction};
}

}  // namespace sim
