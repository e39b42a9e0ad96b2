#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

/// The haptic patterns the game can ask for, by meaning. The numbers are what authored
/// fields store.
enum class HapticPreset {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
  None = 9,
};

const char* ToString(HapticPreset preset);

/// A preset as a rumble: motor strengths in [0, 1] and a length, for backends that drive
/// a two-motor device.
struct HapticPattern {
  float lowFrequency = 0;
  float highFrequency = 0;
  int durationMs = 0;
};
HapticPattern PatternOf(HapticPreset preset);

/// Plays presets on a device. Called on the frame thread; never with HapticPreset::None.
class HapticBackend {
 public:
  virtual ~HapticBackend() = default;
  virtual void Play(HapticPreset preset) = 0;
};

/// Keeps every preset played, in order: tests and the simulator's report read it.
class HapticRecorder final : public HapticBackend {
 public:
  void Play(HapticPreset preset) override { _played.push_back(preset); }
  const std::vector<HapticPreset>& played() const { return _played; }
  std::size_t Count(HapticPreset preset) const;
  void Clear() { _played.clear(); }

 private:
  std::vector<HapticPreset> _played;
};

/// A desktop without a rumble device: one information line per pattern.
class LogHapticBackend final : public HapticBackend {
 public:
  void Play(HapticPreset preset) override;
};

/// The haptics platform as the game calls it: class-wide, forwarding to the installed
/// backend. Until a backend is installed it is a HapticRecorder. Frame thread only.
class Haptics {
 public:
  /// Plays `preset` at once; None plays nothing.
  static void Play(HapticPreset preset);
  /// Installs `backend` for every later call; null installs a new, empty recorder.
  static void Use(std::shared_ptr<HapticBackend> backend);
  static HapticBackend& Backend();
};

}  // namespace platform
