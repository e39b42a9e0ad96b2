/*
 * Sends haptic presets to one process-wide backend and maps each preset to a name and a two-motor
 * rumble. The backend slot starts with a recorder and Use replaces null with a new one, so Play
 * and Backend can dereference it without a test.
 */
#include "platform/services/Haptics.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Log.h"

namespace platform {

namespace {

std::shared_ptr<HapticBackend>& Installed() {
  static std::shared_ptr<HapticBackend> backend = std::make_shared<HapticRecorder>();
  return backend;
}

}  // namespace

const char* ToString(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection:
      return "Selection";
    case HapticPreset::Success:
      return "Success";
    case HapticPreset::Warning:
      return "Warning";
    case HapticPreset::Failure:
      return "Failure";
    case HapticPreset::LightImpact:
      return "LightImpact";
    case HapticPreset::MediumImpact:
      return "MediumImpact";
    case HapticPreset::HeavyImpact:
      return "HeavyImpact";
    case HapticPreset::RigidImpact:
      return "RigidImpact";
    case HapticPreset::SoftImpact:
      return "SoftImpact";
    case HapticPreset::None:
      return "None";
  }
  // Reached only by a value outside the enum, such as a cast integer. With no default label above,
  // compilers can warn when a new preset lacks a case.
  return "Unknown";
}

// Values are low motor, high motor, then milliseconds: HeavyImpact runs the low motor at full
// strength and the high one at 0.6 for 40 ms.
HapticPattern PatternOf(HapticPreset preset) {
  switch (preset) {
    case HapticPreset::Selection:
      return {0.0f, 0.3f, 15};
    case HapticPreset::Success:
      return {0.3f, 0.7f, 120};
    case HapticPreset::Warning:
      return {0.5f, 0.5f, 150};
    case HapticPreset::Failure:
      return {0.8f, 0.4f, 250};
    case HapticPreset::LightImpact:
      return {0.1f, 0.4f, 20};
    case HapticPreset::MediumImpact:
      return {0.4f, 0.6f, 30};
    case HapticPreset::HeavyImpact:
      return {1.0f, 0.6f, 40};
    case HapticPreset::RigidImpact:
      return {0.2f, 1.0f, 15};
    case HapticPreset::SoftImpact:
      return {0.6f, 0.1f, 40};
    case HapticPreset::None:
      return {};
  }
  return {};
}

std::size_t HapticRecorder::Count(HapticPreset preset) const {
  return static_cast<std::size_t>(std::count(_played.begin(), _played.end(), preset));
}

void LogHapticBackend::Play(HapticPreset preset) {
  const HapticPattern pattern = PatternOf(preset);
  // Success logs as "Haptic: Success (low 0.30, high 0.70, 120 ms)".
  Log::Info(fmt::format("Haptic: {} (low {:.2f}, high {:.2f}, {} ms)", ToString(preset),
                        pattern.lowFrequency, pattern.highFrequency, pattern.durationMs));
}

void Haptics::Play(HapticPreset preset) {
  // Filtered here so that backends need no case for None.
  if (preset == HapticPreset::None) return;
  Installed()->Play(preset);
}

void Haptics::Use(std::shared_ptr<HapticBackend> backend) {
  Installed() = backend ? std::move(backend) : std::make_shared<HapticRecorder>();
}

// The reference must not be kept across Use, which may destroy the backend.
HapticBackend& Haptics::Backend() {
  return *Installed();
}

}  // namespace platform
