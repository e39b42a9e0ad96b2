#pragma once
#include <string>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Types.h"

namespace sim {

/// A peg as a player sees it: where it stands, whether it is greyed out with its "L.n"
/// label, whether its head is on, and what a cut of its kind pays.
struct PegSight {
  platform::Vec3 position{0.0f};
  float value = 0;
  int requiredChainStrength = 0;
  bool unlocked = false;
  bool hasHead = false;
};

/// An upgrade button as a player sees it: its place on the screen, its labels (track,
/// level, price, "MAX!") and whether it looks clickable. Buttons keep their labels while
/// the panel is hidden; a player remembers them from the last visit.
struct ButtonSight {
  std::string track;
  platform::Rect rect;
  bool shown = false;
  bool clickable = false;
  bool maxed = false;
  int level = 0;
  float price = 0;
};

/// Everything the bot decides from, read off the scene the way a player reads the
/// screen. Nothing in it acts on the game.
struct BotView {
  /// Seconds of game time.
  double time = 0;
  bool playing = false;
  bool hasAvatar = false;
  platform::Vec3 avatar{0.0f};
  std::vector<PegSight> pegs;
  bool hasZone = false;
  platform::Vec3 zone{0.0f};
  bool panelShown = false;
  /// In the panel's order: income, speed, chain strength, chain length (missing ones
  /// are left out).
  std::vector<ButtonSight> buttons;
  /// Index in `buttons` of the chain-strength button, or -1.
  int chainStrengthButton = -1;
  float money = 0;
  /// The end panel's "Next" button, while the won level's panel shows it.
  bool nextShown = false;
  platform::Rect nextRect;
  int screenWidth = 1080;
  int screenHeight = 1920;
};

}  // namespace sim
