/*
 * Draws a weighted random pool index and lays the spawner's children out on a grid.
 * CalculateWeights turns the chances into running totals that the draw searches, so it must run
 * again after any chance changes.
 */
#include "game/gameplay/PegSpawner.h"

#include <chrono>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

PLATFORM_REGISTER_TYPE(Game::PegSpawner, "Game::PegSpawner") {
  using Game::PegSpawner;
  using platform::reflect::kPrivate;
  type.Base<platform::Component>()
      .Field("pools", &PegSpawner::pools)
      .Field("columns", &PegSpawner::columns)
      .Range(0, 100000)
      .Field("spacing", &PegSpawner::spacing)
      .Range(0, 1000)
      .Field("_accumulatedWeights", &PegSpawner::_accumulatedWeights, kPrivate);
}

namespace Game {
namespace {

// The cast keeps the low 32 bits of the tick count, the part that differs most between calls.
std::uint32_t ClockSeed() {
  return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

PegSpawner::PegSpawner() : _random(ClockSeed()) {}

void PegSpawner::CalculateWeights() {
  _accumulatedWeights = 0;
  for (Probability& entry : pools) {
    _accumulatedWeights += entry.chance;
    entry.weight = _accumulatedWeights;
  }
}

int PegSpawner::GetRandomPegIndex() {
  // 32 random bits over 2^32: uniform in [0, 1), never 1.
  const double unit = _random.NextUInt() * (1.0 / 4294967296.0);
  return PegIndexAt(unit * _accumulatedWeights);
}

// Finds the first running total that reaches `r`. Chances 1, 3 and 6 give totals 1, 4 and 10, so r
// = 3.5 picks index 1.
int PegSpawner::PegIndexAt(double r) const {
  for (std::size_t i = 0; i < pools.size(); ++i) {
    if (pools[i].weight >= r) return static_cast<int>(i);
  }
  return 0;
}

// Fills along x, then steps along z: with 3 columns and spacing 2, index 7 gives (2, 0, 4).
platform::Vec3 PegSpawner::GridOffset(int index) const {
  if (columns == 0) return platform::Vec3(0.0f);
  return platform::Vec3(spacing * static_cast<float>(index % columns), 0,
                        spacing * static_cast<float>(index / columns));
}

void PegSpawner::ArrangeChildren() {
  // GridOffset returns zero for 0 columns, which would stack every child on the origin.
  if (columns == 0) {
    platform::Log::Error("PegSpawner: columns must not be 0 (" + sceneObject()->name() + ")");
    return;
  }
  platform::Transform* self = transform();
  const platform::Vec3 origin = self->position();
  const auto& children = self->children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    // Offsets are added in world space, so the spawner's rotation and scale do not turn or stretch
    // the grid.
    children[i]->position(origin + GridOffset(static_cast<int>(i)));
  }
}

}  // namespace Game
