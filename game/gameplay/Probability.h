#pragma once
#include "game/gameplay/PegData.h"
#include "platform/core/Object.h"
#include "platform/reflect/Reflect.h"

namespace Game {

/// One entry of a peg spawner's weighted list: a peg kind and its relative weight.
struct Probability {
  PLATFORM_RECORD(Probability)
  platform::Ref<PegData> pegData;
  /// Relative weight of the entry.
  float chance = 100;
  /// Running total of `chance` up to and including this entry (PegSpawner::CalculateWeights).
  double weight = 0;
};

}  // namespace Game
