#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Plays named sound clips on a device. Called on the frame thread.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts clip `clip` once, `pitch` times its speed (1: as recorded), at `volume` in
  /// [0, 1]. A clip the backend cannot find is its own error to report; the caller goes on.
  virtual void Play(std::string_view clip, float pitch, float volume) = 0;
  /// Muting silences what is playing and whatever is asked for until unmuted.
  virtual void Muted(bool muted) = 0;
};

/// One request as AudioRecorder keeps it.
struct SoundRequest {
  std::string clip;
  float pitch = 1;
  float volume = 1;
};

/// Keeps every clip asked for, in order: the test double of a sound device.
class AudioRecorder final : public AudioBackend {
 public:
  void Play(std::string_view clip, float pitch, float volume) override {
    _played.push_back(SoundRequest{std::string(clip), pitch, volume});
  }
  void Muted(bool muted) override { _muted = muted; }
  const std::vector<SoundRequest>& played() const { return _played; }
  bool muted() const { return _muted; }
  void Clear() { _played.clear(); }

 private:
  std::vector<SoundRequest> _played;
  bool _muted = false;
};

/// Sound as the game calls it: class-wide, forwarding to the installed backend. With no
/// backend (headless runs, the simulator, until a windowed backend installs its device)
/// a request is one test and nothing else. The mute switch is kept here, so a request
/// made while muted never reaches a backend. Frame thread only.
class Audio {
 public:
  static void Play(std::string_view clip, float pitch = 1, float volume = 1);
  /// Installs `backend` for every later request (null: none) and tells it the mute switch.
  static void Use(std::shared_ptr<AudioBackend> backend);
  static AudioBackend* Backend();
  static void Muted(bool muted);
  static bool Muted();
};

}  // namespace platform
