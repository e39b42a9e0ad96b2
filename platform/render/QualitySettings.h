#pragma once
#include <string>
#include <vector>

namespace platform {

/// Rendering quality presets of the current engine, ordered Low, Mid, High from
/// index 0 (High until set), and the vertical-sync count.
class QualitySettings {
 public:
  static const std::vector<std::string>& names();
  static int GetQualityLevel();
  /// Switches to the preset at `index`; an index outside the list is refused with an
  /// error naming it.
  static void SetQualityLevel(int index);
  /// Vertical blanks to wait per frame: 0 (off) to 4.
  static int vSyncCount();
  /// Values outside 0..4 are refused with an error.
  static void vSyncCount(int count);
};

/// Application-wide settings of the current engine.
class Application {
 public:
  /// Frames per second the backend paces to; -1 means the platform default.
  static int targetFrameRate();
  static void targetFrameRate(int fps);
  /// The build's version text (set by the app at boot).
  static const std::string& version();
  static void version(std::string text);
};

}  // namespace platform
