/*
 * Forwards sound requests to one process-wide backend and keeps the mute switch beside it, so the
 * switch outlives a change of backend.
 */
#include "platform/services/Audio.h"

namespace platform {

namespace {

struct AudioState {
  std::shared_ptr<AudioBackend> backend;
  bool muted = false;
};

AudioState& State() {
  static AudioState state;
  return state;
}

}  // namespace

void Audio::Play(std::string_view clip, float pitch, float volume) {
  AudioState& state = State();
  if (!state.backend || state.muted) return;
  state.backend->Play(clip, pitch, volume);
}

void Audio::Use(std::shared_ptr<AudioBackend> backend) {
  AudioState& state = State();
  state.backend = std::move(backend);
  // A switch set before this backend was installed reaches it here.
  if (state.backend) state.backend->Muted(state.muted);
}

AudioBackend* Audio::Backend() {
  // Not an owning pointer: null without a backend, and not to be kept across Use.
  return State().backend.get();
}

void Audio::Muted(bool muted) {
  AudioState& state = State();
  state.muted = muted;
  if (state.backend) state.backend->Muted(muted);
}

bool Audio::Muted() {
  return State().muted;
}

}  // namespace platform
