/*
 * Lists the entry's fields for reflection, giving chance a range of 0 to 1e9.
 */
#include "game/gameplay/Probability.h"

PLATFORM_REGISTER_TYPE(Game::Probability, "Game::Probability") {
  using Game::Probability;
  type.Field("pegData", &Probability::pegData)
      .Field("chance", &Probability::chance)
      .Range(0, 1e9)
      .Field("weight", &Probability::weight);
}
