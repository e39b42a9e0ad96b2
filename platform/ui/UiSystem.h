#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Types.h"

namespace platform {

class Engine;
class Canvas;
class Graphic;
class Button;

/// The UI of one engine: the live canvases, the pointer hit test and button clicks.
/// Made by the first canvas; it installs the "over UI" test the fingers use and, at
/// the Input phase (after the fingers were updated), turns a finger that went down
/// and came up over the same button into a click. When the screen's size changed since
/// the previous frame it first lays the canvases out again: every rect transform keeps
/// its anchored position, so elements stay where their anchors hold them.
class UiSystem final : public EngineSystem {
 public:
  static constexpr SystemRank kRank = SystemRank::Ui;
  static constexpr PhaseSet kPhases = Phases(FramePhase::Input);
  explicit UiSystem(Engine& engine);
  static UiSystem& Get();
  static UiSystem* Find();

  void OnPhase(FramePhase phase) override;

  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  /// Live canvases in the order they became live (what a renderer draws).
  const std::vector<Canvas*>& canvases() const { return _canvases; }
  /// Whether a finger that went down over `button` is still on the screen (its pressed
  /// look).
  bool IsPressed(const Button& button) const;

  /// The topmost live raycast-target graphic whose screen rectangle holds `point`:
  /// canvases by sorting order, then later in the hierarchy above earlier. The graphics
  /// on the active objects under each canvas are listed in tree order once and kept until
  /// a graphic is made, destroyed, becomes or stops being live, a canvas comes or goes, or
  /// any transform's children change.
  Graphic* Raycast(Vec2 point) const;
  bool IsPointerOverUi(Vec2 point) const { return Raycast(point) != nullptr; }

 private:
  Button* ButtonAt(Vec2 point) const;
  void Reanchor();
  /// Lists every graphic under each canvas again when the list is stale.
  void RefreshGraphics() const;

  InputSystem& _input;
  std::vector<Canvas*> _canvases;
  /// Raycast's canvases in sorting order; kept so that a raycast allocates nothing.
  mutable std::vector<Canvas*> _raycastOrder;
  /// The graphics on active objects under each canvas in tree order (liveness is still
  /// asked per hit test); canvas i's run is [_graphicsStart[i], _graphicsStart[i + 1]).
  mutable std::vector<Graphic*> _graphics;
  mutable std::vector<std::size_t> _graphicsStart;
  mutable std::uint64_t _listedHierarchy = 0;
  mutable std::uint64_t _listedPopulation = 0;
  std::array<Ref<Button>, InputSystem::kMaxFingers> _pressed{};
  int _laidOutWidth = 0;
  int _laidOutHeight = 0;
};

}  // namespace platform
