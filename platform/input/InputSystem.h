#pragma once
#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/CallbackList.h"
#include "platform/core/EngineSystem.h"
#include "platform/input/Finger.h"
#include "platform/input/InputSource.h"
#include "platform/input/Screen.h"

namespace platform {

class Engine;

/// The engine's input state: fingers, keys, mouse and screen, refreshed from the
/// source at the Input phase of every frame. Touch notifications are raised there,
/// in the order: every finger that went down, every finger on the screen (update),
/// every finger lifted; they are raised only while a TouchInput component is live.
/// Reached through Touch, Input and Screen; created on first use.
class InputSystem final : public EngineSystem {
 public:
  static constexpr SystemRank kRank = SystemRank::Input;
  static constexpr PhaseSet kPhases = Phases(FramePhase::Input);
  static constexpr int kMaxFingers = 10;

  explicit InputSystem(Engine& engine);
  /// The current engine's input system (created on first use).
  static InputSystem& Get();

  /// Replaces the event source (nullptr: no input). The system owns it.
  void SetSource(std::unique_ptr<InputSource> source);
  InputSource* source() const { return _source.get(); }

  void OnPhase(FramePhase phase) override;

  /// Fingers on the screen now, in the order they went down (lifted ones excluded).
  const std::vector<Finger*>& fingers() const { return _onScreen; }
  /// Fingers on the screen plus those lifted this frame (their Up() is true).
  const std::vector<Finger*>& fingersWithLifted() const { return _tracked; }

  CallbackList<const Finger&>& fingerDown() { return _fingerDown; }
  CallbackList<const Finger&>& fingerUpdate() { return _fingerUpdate; }
  CallbackList<const Finger&>& fingerUp() { return _fingerUp; }

  bool KeyHeld(KeyCode key) const { return _held.test(Slot(key)); }
  bool KeyPressed(KeyCode key) const { return _pressed.test(Slot(key)); }
  bool KeyReleased(KeyCode key) const { return _released.test(Slot(key)); }
  Vec2 mousePosition() const { return _mouse; }

  int screenWidth() const { return _width; }
  int screenHeight() const { return _height; }
  void SetResolution(int width, int height);
  ScreenOrientation orientation() const { return _orientation; }
  void orientation(ScreenOrientation value) { _orientation = value; }

  /// The UI canvas installs the "is this point over a UI element" test here.
  void SetOverUiTest(std::function<bool(Vec2)> test) { _overUiTest = std::move(test); }
  bool IsOverUi(Vec2 screenPoint) const { return _overUiTest && _overUiTest(screenPoint); }

  /// TouchInput components open the notification gate while live.
  void AddGate() { ++_gates; }
  void RemoveGate() { --_gates; }
  bool gateOpen() const { return _gates > 0; }

 private:
  static std::size_t Slot(KeyCode key) { return static_cast<std::size_t>(key); }
  void BeginFrame();
  void Apply(const InputEvent& event);
  Finger* FindTracked(int index) const;
  void RaiseNotifications();

  Engine& _engine;
  std::unique_ptr<InputSource> _source;
  std::array<Finger, kMaxFingers> _fingerSlots{};
  std::vector<Finger*> _tracked;
  std::vector<Finger*> _onScreen;
  std::vector<InputEvent> _events;
  std::bitset<static_cast<std::size_t>(KeyCode::Count)> _held, _pressed, _released;
  Vec2 _mouse{0.0f};
  int _width = 1080;
  int _height = 1920;
  ScreenOrientation _orientation = ScreenOrientation::Portrait;
  std::function<bool(Vec2)> _overUiTest;
  int _gates = 0;
  CallbackList<const Finger&> _fingerDown;
  CallbackList<const Finger&> _fingerUpdate;
  CallbackList<const Finger&> _fingerUp;
};

}  // namespace platform
