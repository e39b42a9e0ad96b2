/*
 * Turns the events of an input source into per-frame finger, key and mouse state, then notifies
 * touch handlers. In each Input phase the marks of the previous frame are cleared, the source is
 * polled, its events are applied in order, the on-screen list is rebuilt and notifications go out.
 * Fingers live in fixed slots, one per index, and the lists hold pointers into them. A lifted
 * finger stays tracked until the next Input phase, so its last frame can still be seen.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

InputSystem::InputSystem(Engine& engine) : _engine(engine) {
  // A slot enters each list at most once, so with room for all ten neither list reallocates.
  _tracked.reserve(kMaxFingers);
  _onScreen.reserve(kMaxFingers);
}

InputSystem& InputSystem::Get() {
  return Engine::Current().GetSystem<InputSystem>();
}

void InputSystem::SetSource(std::unique_ptr<InputSource> source) {
  _source = std::move(source);
}

void InputSystem::SetResolution(int width, int height) {
  if (width < 1 || height < 1) {
    Log::Error("Screen: refused resolution " + std::to_string(width) + " x " +
               std::to_string(height) + " (both must be at least 1)");
    return;
  }
  _width = width;
  _height = height;
}

void InputSystem::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  // Must run before the events are applied, or it would wipe the down marks and key edges they
  // set.
  BeginFrame();
  _events.clear();
  // The frame's own time is taken after the input phase, so the clock here still
  // reads the end of the previous frame.
  if (_source) _source->Poll(_engine.time().unscaledTime, _events);
  for (const InputEvent& event : _events) Apply(event);
  _onScreen.clear();
  for (Finger* finger : _tracked) {
    if (!finger->_up) _onScreen.push_back(finger);
  }
  // The state above is updated even while the gate is closed; only the notifications are withheld.
  if (gateOpen()) RaiseNotifications();
}

void InputSystem::BeginFrame() {
  std::erase_if(_tracked, [](const Finger* finger) { return finger->_up; });
  const float delta = _engine.time().unscaledDeltaTime;
  for (Finger* finger : _tracked) {
    finger->_down = false;
    // Taken before this frame's moves, so ScreenDelta() spans all of them: from x = 100, moves to
    // 110 and then 130 give 30.
    finger->_lastScreenPosition = finger->_screenPosition;
    finger->_age += delta;
  }
  _pressed.reset();
  _released.reset();
}

// A finger lifted this frame counts as absent, so later events in the same frame can no longer
// move it.
Finger* InputSystem::FindTracked(int index) const {
  for (Finger* finger : _tracked) {
    if (finger->_index == index && !finger->_up) return finger;
  }
  return nullptr;
}

void InputSystem::Apply(const InputEvent& event) {
  using Type = InputEvent::Type;
  switch (event.type) {
    case Type::FingerDown:
    case Type::FingerMove:
    case Type::FingerUp: {
      if (event.finger < 0 || event.finger >= kMaxFingers) {
        Log::Error("Input: finger index " + std::to_string(event.finger) + " is outside 0.." +
                   std::to_string(kMaxFingers - 1) + "; event ignored");
        return;
      }
      Finger* finger = FindTracked(event.finger);
      if (event.type == Type::FingerDown) {
        if (finger) {
          Log::Warning("Input: finger " + std::to_string(event.finger) +
                       " went down while already down; treated as a move");
          finger->_screenPosition = event.position;
        } else {
          // A finger lifted this frame may still hold its slot; it is reused only
          // once it has left the tracked list.
          Finger& slot = _fingerSlots[event.finger];
          if (std::find(_tracked.begin(), _tracked.end(), &slot) != _tracked.end()) {
            Log::Warning("Input: finger " + std::to_string(event.finger) +
                         " went down again in the frame it was lifted; ignored");
            return;
          }
          slot = Finger{};
          slot._index = event.finger;
          slot._screenPosition = slot._lastScreenPosition = slot._startScreenPosition =
              event.position;
          slot._down = true;
          _tracked.push_back(&slot);
        }
      } else if (!finger) {
        Log::Warning("Input: finger " + std::to_string(event.finger) +
                     " moved or was lifted without being down; event ignored");
        return;
      } else if (event.type == Type::FingerMove) {
        finger->_screenPosition = event.position;
      } else {
        // The position in the event is not used: the finger ends where its last down or move put
        // it.
        finger->_up = true;
      }
      // The mouse is finger 0.
      if (event.finger == 0 && event.type != Type::FingerUp) _mouse = event.position;
      return;
    }
    case Type::MouseMove:
      _mouse = event.position;
      return;
    case Type::KeyDown:
      // Only a change from up to down counts as a press, so repeated KeyDown events for a held key
      // add none. A key that goes down and up in one frame ends as pressed and released, but not
      // held.
      if (!_held.test(Slot(event.key))) _pressed.set(Slot(event.key));
      _held.set(Slot(event.key));
      return;
    case Type::KeyUp:
      if (_held.test(Slot(event.key))) _released.set(Slot(event.key));
      _held.reset(Slot(event.key));
      return;
  }
}

// A finger lifted this frame still gets an update before its up notification, and one that went
// down and up within a single frame gets all three.
void InputSystem::RaiseNotifications() {
  // The tracked list only changes in the input phase, so handlers cannot disturb it.
  for (Finger* finger : _tracked) {
    if (finger->_down) _fingerDown.Raise(*finger);
  }
  for (Finger* finger : _tracked) _fingerUpdate.Raise(*finger);
  for (Finger* finger : _tracked) {
    if (finger->_up) _fingerUp.Raise(*finger);
  }
}

}  // namespace platform
