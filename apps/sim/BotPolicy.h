#pragma once
#include <deque>
#include <optional>
#include <vector>

#include "apps/sim/BotView.h"

namespace sim {

/// What the bot's finger should do this frame.
struct BotIntent {
  enum class Kind { Lift, Steer, Tap };
  Kind kind = Kind::Lift;
  /// Steer: the wanted walking direction, x along world x, y along world z (the
  /// joystick's screen up is world forward).
  platform::Vec2 direction{0.0f};
  /// Tap: the screen point to tap.
  platform::Vec2 point{0.0f};
};

/// The bot's way of playing, one decision per frame from what it sees:
/// - Next: when a won level's end panel shows its "Next" button, tap it (once its
///   rectangle has settled, one tap per `kTapInterval`).
/// - Harvest: walk toward the best unlocked peg, the one with the highest payout per
///   distance (value / (distance + 3); pegs without their head count a third), so the
///   rope trailing behind sweeps through it; on reaching it, pick the next one, never one
///   of the last kRecentTargets it walked to (two rich neighbours would otherwise have it
///   shuttling between them, a step each way, with the rope never sweeping anything).
/// - Shop: when the money covers the upgrade it wants, walk to the upgrade zone. It wants
///   a chain-strength level that opens a kind standing locked on the field first,
///   otherwise the cheapest track that is not maxed.
/// - Buy: in the zone, with the panel shown and its buttons settled (their rectangles
///   unchanged since the last frame), let go of the joystick and tap the wanted button if
///   clickable, else the cheapest clickable one; one tap per `kTapInterval`. With nothing
///   clickable, back to harvesting; the next trip may start as soon as the panel has
///   hidden (the avatar left the zone), so the bot re-enters as quickly as a player can.
/// A walk that makes no headway for two seconds turns aside for a second (alternating
/// sides), so a peg or a wall does not hold the bot.
class BotPolicy {
 public:
  static constexpr double kTapInterval = 0.3;
  static constexpr std::size_t kRecentTargets = 3;
  enum class Goal { Harvest, Shop, Buy };

  BotIntent Decide(const BotView& view);
  Goal goal() const { return _goal; }

  /// The button the bot wants next, if any is not maxed (index into view.buttons).
  static std::optional<std::size_t> WantedButton(const BotView& view);
  /// The peg to walk to, if any is unlocked (index into view.pegs); pegs within a unit of
  /// a place in `avoid` are left out.
  static std::optional<std::size_t> BestPeg(const BotView& view,
                                            const std::deque<platform::Vec3>& avoid);

 private:
  BotIntent Harvest(const BotView& view);
  BotIntent Walk(const BotView& view, platform::Vec3 to);
  BotIntent Buy(const BotView& view);
  BotIntent PressNext(const BotView& view);
  bool ButtonsSettled(const BotView& view);

  Goal _goal = Goal::Harvest;
  bool _leftZoneSinceVisit = true;
  std::optional<platform::Vec3> _target;
  /// The last targets walked to, newest at the back (at most kRecentTargets).
  std::deque<platform::Vec3> _recentTargets;
  double _targetSince = 0;
  double _lastTap = -1;
  std::vector<platform::Rect> _lastRects;
  std::optional<platform::Rect> _lastNextRect;
  // Headway: where the avatar was at the start of the current two-second window.
  platform::Vec3 _windowStart{0.0f};
  double _windowStartTime = 0;
  double _detourUntil = -1;
  float _detourSide = 1;
};

}  // namespace sim
