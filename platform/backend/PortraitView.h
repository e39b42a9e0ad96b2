#pragma once

namespace platform {

/// Where the game's view sits in a window, in window pixels from the lower left.
struct ViewRect {
  int x = 0;
  int y = 0;
  int width = 1;
  int height = 1;
  friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

/// The game view of a `windowWidth` x `windowHeight` window: the whole window while it
/// is at most 9:16 wide (portrait), else the widest 9:16 rectangle of the window's full
/// height, centred, so that a landscape window shows the portrait game between bars.
/// Sizes below 1 count as 1.
ViewRect PortraitView(int windowWidth, int windowHeight);

}  // namespace platform
