// The peg spawner's weighted choice (boundaries, zero chances, frequencies over many
// draws, repeatability from a seed) and its grid.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "game/gameplay/PegSpawner.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace {

using Game::PegSpawner;
using platform::SceneObject;
using platform::Vec3;

// Checks the two jobs of the spawner apart from each other: choosing an entry by weight and
// placing children on a grid. Chances become running totals, and a drawn number picks the first
// entry whose total it does not exceed, so the boundaries can be tested with exact numbers and the
// random draws only by frequency. The grid is tested on children attached by hand.
class PegSpawnerTest : public ::testing::Test {
 protected:
  PegSpawner* SpawnerWithChances(std::initializer_list<float> chances) {
    auto* spawner = SceneObject::Create("Spawner")->AddComponent<PegSpawner>();
    for (float chance : chances) {
      Game::Probability entry;
      entry.chance = chance;
      spawner->pools.push_back(entry);
    }
    // The totals must be worked out after the last entry is added, because the choice reads them
    // and not the chances.
    spawner->CalculateWeights();
    return spawner;
  }

  // Declared before the engine, so it is already capturing when the engine starts and is destroyed
  // after it.
  platform::CaptureLog log;
  std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>();
};

TEST_F(PegSpawnerTest, WeightsAreRunningTotalsAndTheFirstReachingEntryWins) {
  PegSpawner* spawner = SpawnerWithChances({100, 100, 200});
  // Totals are 100, 200 and 400.
  EXPECT_EQ(spawner->pools[2].weight, 400);
  EXPECT_EQ(spawner->accumulatedWeights(), 400);
  struct Case {
    double r;
    int index;
  };
  // A number equal to a total belongs to that entry: 100 gives 0 and 100.1 gives 1. Beyond the
  // last total, as with 400.1, the choice falls back to 0.
  for (const Case& c : {Case{0, 0}, Case{99.9, 0}, Case{100, 0}, Case{100.1, 1}, Case{200, 1},
                        Case{200.1, 2}, Case{399.9, 2}, Case{400.1, 0}}) {
    EXPECT_EQ(spawner->PegIndexAt(c.r), c.index) << "r = " << c.r;
  }
  // A zero chance is reached only exactly on the previous total.
  PegSpawner* withZero = SpawnerWithChances({100, 0, 100});
  EXPECT_EQ(withZero->PegIndexAt(100), 0);
  // Totals are 100, 100 and 200, so 100.5 passes the first two at once and lands on the third.
  EXPECT_EQ(withZero->PegIndexAt(100.5), 2);
  // An empty pool also answers 0, so the result is not proof that an entry exists.
  EXPECT_EQ(SpawnerWithChances({})->GetRandomPegIndex(), 0);
}

TEST_F(PegSpawnerTest, DrawsFollowTheChancesAndRepeatFromASeed) {
  // The zero chance stands last, where its total of 400 equals the one before it and the earlier
  // entry always wins.
  PegSpawner* spawner = SpawnerWithChances({100, 100, 200, 0});
  spawner->SeedRandom(7);
  constexpr int kDraws = 40000;
  std::array<int, 4> counts{};
  std::array<int, 64> first{};
  for (int i = 0; i < kDraws; ++i) {
    const int index = spawner->GetRandomPegIndex();
    ++counts[static_cast<std::size_t>(index)];
    if (i < 64) first[static_cast<std::size_t>(i)] = index;
  }
  // 100 of 400 is a quarter. Over 40000 draws the usual spread is about 0.002, so 0.02 fails only
  // on a real error in the weights.
  EXPECT_NEAR(counts[0] / double(kDraws), 0.25, 0.02);
  EXPECT_NEAR(counts[1] / double(kDraws), 0.25, 0.02);
  EXPECT_NEAR(counts[2] / double(kDraws), 0.50, 0.02);
  EXPECT_EQ(counts[3], 0);

  // The same seed must restart the sequence from its beginning, even after 40000 draws.
  spawner->SeedRandom(7);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(spawner->GetRandomPegIndex(), first[i]) << i;
}

TEST_F(PegSpawnerTest, ChildrenAreLaidOutOnTheGrid) {
  struct Case {
    int columns;
    int child;
    Vec3 offset;
  };
  // Cells are 2 apart, with child % columns giving x and child / columns giving z. Child 5 in 4
  // columns is column 1, row 1. Negative columns follow C++ division, which truncates towards
  // zero: 3 / -2 is -1 and 3 % -2 is 1, hence x 2 and z -2.
  const Case cases[] = {
      {4, 5, {2, 0, 2}},   {4, 8, {0, 0, 4}},   {4, 3, {6, 0, 0}},
      {-1, 3, {0, 0, -6}}, {-2, 3, {2, 0, -2}},
  };
  for (const Case& c : cases) {
    PegSpawner* spawner = SpawnerWithChances({});
    spawner->columns = c.columns;
    spawner->transform()->position(Vec3(10, 1, 20));
    std::vector<SceneObject*> children;
    // Makes one child more than the index, so the last one is the child under test.
    for (int i = 0; i <= c.child; ++i) {
      children.push_back(SceneObject::Create("Peg"));
      children.back()->transform()->SetParent(spawner->transform(), false);
      children.back()->transform()->localScale(Vec3(3.0f));
    }
    spawner->ArrangeChildren();
    EXPECT_EQ(children.back()->transform()->position(), Vec3(10, 1, 20) + c.offset)
        << "columns " << c.columns << ", child " << c.child;
    // The scale of 3 shows that only the position is written.
    EXPECT_EQ(children.back()->transform()->localScale(), Vec3(3.0f));
  }
}

TEST_F(PegSpawnerTest, ZeroColumnsIsReportedAndMovesNothing) {
  PegSpawner* spawner = SpawnerWithChances({});
  spawner->columns = 0;
  SceneObject* child = SceneObject::Create("Peg");
  child->transform()->SetParent(spawner->transform(), false);
  // Off the grid's origin, where a first child would otherwise be put, so any move would show.
  child->transform()->localPosition(Vec3(5, 0, 5));
  spawner->ArrangeChildren();
  EXPECT_EQ(child->transform()->localPosition(), Vec3(5, 0, 5));
  EXPECT_TRUE(
      log.Contains(platform::LogLevel::Error, "PegSpawner: columns must not be 0 (Spawner)"));
}

}  // namespace
