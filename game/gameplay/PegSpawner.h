#pragma once
#include <cstdint>
#include <vector>

#include "game/gameplay/Probability.h"
#include "platform/core/Component.h"
#include "platform/math/Random.h"
#include "platform/math/Types.h"
#include "platform/reflect/Reflect.h"

namespace Game {

/// A level-building aid: a weighted list of peg kinds to choose from at random, in
/// proportion to their chances, and a grid its children are laid out on. Filling a
/// field (spawning, clearing) happens at authoring time, in the content tool's
/// `spawn-pegs`; in the running game the placed pegs are ordinary scene content.
class PegSpawner final : public platform::Component {
  PLATFORM_OBJECT(PegSpawner)
 public:
  PegSpawner();

  /// The weighted kinds, in order.
  std::vector<Probability> pools;
  /// Children per grid row; a negative count stacks the rows along -z.
  int columns = 4;
  /// Distance between neighbouring grid cells.
  float spacing = 2;

  /// Recomputes every entry's running total and the sum of all chances (double
  /// precision). Call after each change of `pools`.
  void CalculateWeights();
  /// An index into `pools` chosen in proportion to the chances: the entry for a uniform
  /// draw from [0, 1) times the sum (see PegIndexAt).
  int GetRandomPegIndex();
  /// The first index whose running total is at least `r`; 0 when none is (an empty
  /// list, or r beyond the sum).
  int PegIndexAt(double r) const;
  /// Moves child i (in child order) to the spawner's world position plus GridOffset(i);
  /// rotations and scales stay. With `columns` 0 it logs an error and moves nothing.
  void ArrangeChildren();
  /// Where child `index` goes relative to the spawner's world position: rows of
  /// `columns` cells along +x, stacked along +z (div and mod truncate toward zero); the
  /// zero vector when `columns` is 0.
  platform::Vec3 GridOffset(int index) const;
  /// The sum of all chances as of the last CalculateWeights().
  double accumulatedWeights() const { return _accumulatedWeights; }
  /// Restarts the random choice from `seed`, so that a tool's run repeats.
  void SeedRandom(std::uint32_t seed) { _random.Seed(seed); }

 private:
  double _accumulatedWeights = 0;
  platform::Random _random;
};

}  // namespace Game
