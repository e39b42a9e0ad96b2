// Level-building helpers: grid cells, hollow boxes, volume filling and scattering,
// the one-time initializer, and the pattern operations the content tool exposes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/helpers/BoxRandomObjectSpawner.h"
#include "framework/helpers/Grid2D.h"
#include "framework/helpers/HollowBox.h"
#include "framework/helpers/ObjectInitializer.h"
#include "framework/helpers/ObjectSpawnerEditorTool.h"
#include "framework/helpers/VolumeFiller.h"
#include "platform/math/Math.h"
#include "platform/math/Random.h"
#include "platform/physics/BoxCollider.h"
#include "tests/framework/core/FrameworkFixture.h"

namespace {

using platform::Bounds;
using platform::LogLevel;
using platform::SceneObject;
using platform::Vec3;

/// Counts its Initialize calls in a shared journal.
class InitProbe final : public platform::Component, public Helpers::IObjectInit {
  PLATFORM_OBJECT(InitProbe)
 public:
  // Borrowed from the test, which must set it before the initializer runs and keep the vector
  // alive until then.
  std::vector<std::string>* journal = nullptr;
  void Initialize() override { journal->push_back(sceneObject()->name()); }
};

}  // namespace

PLATFORM_REGISTER_TYPE(InitProbe, "InitProbe") {
  type.Base<platform::Component>();
}

namespace {

class LevelBuildingTest : public framework_test::FrameworkTest {
 protected:
  // The object is inactive while the fields are set, so the grid comes to life with its final
  // size.
  Helpers::Grid2D* Grid(int rows, int columns, platform::Vec2 bounds) {
    SceneObject* holder = SceneObject::Create("Grid");
    holder->SetActive(false);
    auto* grid = holder->AddComponent<Helpers::Grid2D>();
    grid->numberOfRow = rows;
    grid->numberOfColumn = columns;
    grid->bounds = bounds;
    holder->SetActive(true);
    return grid;
  }
  // Compares by distance, so the allowance of 1e-4 covers the three axes together.
  void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_LT(platform::Distance(actual, expected), 1e-4f)
        << actual.x << " " << actual.y << " " << actual.z;
  }
};

// The index is row * columns + column, with x choosing the column and z the row, counted from the
// corner where both are lowest.
TEST_F(LevelBuildingTest, GridCellsAreIndexedByColumnThenRow) {
  // Bounds of 3 by 3 are centred on the object, so x and z run from -1.5 to 1.5 and each cell is 1
  // wide.
  Helpers::Grid2D* grid = Grid(3, 3, {3, 3});
  struct Case {
    Vec3 local;
    int cell;
  };
  for (const Case& test :
       {Case{{-1.4f, 0, -1.4f}, 0}, Case{{1.4f, 0, -1.4f}, 2}, Case{{-1.4f, 0, 1.4f}, 6},
        Case{{2, 0, 0}, -1}, Case{{1.5f, 0, 1.5f}, 8}}) {  // the far corner joins the last cell
    // For (1.4, -1.4) the column is 2 and the row 0, which gives 2. For (-1.4, 1.4) the column is
    // 0 and the row 2, which gives 2 * 3 + 0 = 6. Outside the bounds the answer is -1.
    EXPECT_EQ(grid->CalculateCellIndexLocal(test.local), test.cell);
  }
  // Unequal sides show which count multiplies the row: (1.9, 0.9) is column 3 of row 1, so 1 * 4 +
  // 3 = 7. Multiplying by the number of rows would give 5.
  Helpers::Grid2D* wide = Grid(2, 4, {4, 2});
  EXPECT_EQ(wide->CalculateCellIndexLocal({1.9f, 0, 0.9f}), 7);
  wide->transform()->position({100, 5, 0});
  // The world point becomes (-1.9, -0.9) relative to the grid, the first cell. The height of 50
  // plays no part.
  EXPECT_EQ(wide->CalculateCellIndexWorld({98.1f, 50, -0.9f}), 0);
  // A flat grid has no cells to hit.
  EXPECT_EQ(Grid(3, 3, {0, 3})->CalculateCellIndexLocal({0, 0, 0}), -1);
}

// Two cells side by side, split at x = 0. A second hit in the same cell must not raise the count.
TEST_F(LevelBuildingTest, FillingCountsEachCellOnce) {
  Helpers::Grid2D* grid = Grid(1, 2, {2, 1});
  grid->TryToFill({-0.5f, 0, 0});
  grid->TryToFill({-0.5f, 0, 0.1f});
  grid->TryToFill({5, 0, 0});  // outside: ignored
  EXPECT_EQ(grid->numberOfFilledCells, 1);
  grid->Fill();
  // `Fill` marks the cells but does not count them or report the grid as filled. That state is
  // reached only by hitting every cell, as the second grid does.
  EXPECT_FALSE(grid->isFilled());
  grid->TryToFill({0.5f, 0, 0});
  EXPECT_EQ(grid->numberOfFilledCells, 1);  // already marked by Fill
  Helpers::Grid2D* other = Grid(1, 2, {2, 1});
  other->TryToFill({-0.5f, 0, 0});
  other->TryToFill({0.5f, 0, 0});
  EXPECT_TRUE(other->isFilled());
}

// Everything is built by `OnValidate`, which may run again and again on the same box, so it must
// complete what is missing without doubling what is there.
TEST_F(LevelBuildingTest, AHollowBoxHasFourWallsAndOptionalSlabs) {
  auto* box = Make<Helpers::HollowBox>("Box");
  box->createGround = true;
  box->OnValidate();
  ASSERT_EQ(box->walls.size(), 4u);
  ASSERT_TRUE(box->ground);
  EXPECT_FALSE(box->ceil);
  // Defaults: walls 0.2 thick, outer faces 0.7 from the centre, tops at height 1.
  const Bounds east = box->walls[0]->sceneObject()->GetComponent<platform::BoxCollider>()->bounds();
  ExpectNear(east.max(), {0.7f, 1, 0.7f});
  ExpectNear(east.min(), {0.5f, 0, -0.7f});
  const Bounds north =
      box->walls[3]->sceneObject()->GetComponent<platform::BoxCollider>()->bounds();
  ExpectNear(north.max(), {0.7f, 1, 0.7f});
  ExpectNear(north.min(), {-0.7f, 0, 0.5f});
  // The slab is 0.2 thick with its top at height 0, which puts its centre at -0.1. Its width of
  // 1.2 reaches 0.6 from the centre, halfway into walls that stand from 0.5 to 0.7.
  ExpectNear(box->ground->transform()->localPosition(), {0, -0.1f, 0});
  ExpectNear(box->ground->transform()->localScale(), {1.2f, 0.2f, 1.2f});

  // Clearing the flag keeps the floor; lost walls are made again.
  box->createGround = false;
  // Removed at once, so that `OnValidate` already finds the wall missing.
  platform::Object::DestroyImmediate(box->walls[0]->sceneObject());
  box->OnValidate();
  EXPECT_TRUE(box->ground);
  EXPECT_TRUE(box->walls[0]);
  // Four walls and the kept floor: the new wall took the place of the lost one and the other parts
  // were not made twice.
  EXPECT_EQ(box->transform()->childCount(), 5u);
}

TEST_F(LevelBuildingTest, PlacedBoxesStayInsideAndNeverOverlap) {
  // A fixed seed makes the random positions, and so the number of boxes placed, repeatable.
  platform::Random::InitState(7);
  // The second vector holds half sizes: the space runs from -5 to 5 in x and z and from -2 to 2 in
  // y. The 200 limits the tries for a position.
  Helpers::VolumeFiller filler(Bounds{Vec3(0.0f), Vec3(5, 2, 5)}, 200);
  Vec3 position;
  int placed = 0;
  for (int i = 0; i < 12; ++i)
    placed += filler.FindPositionToBounds(Bounds{Vec3(0.0f), Vec3(1.0f)}, position);
  // A call can run out of tries as the space fills up, so the test asks for more than three
  // successes and not for all twelve.
  EXPECT_GT(placed, 3);
  const auto& boxes = filler.filledBounds();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_GE(boxes[i].min().y, -2.0f);
    EXPECT_LE(boxes[i].max().x, 5.0f);
    // Starting at `i + 1` compares each pair once and never a box with itself.
    for (std::size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(boxes[i].Intersects(boxes[j]));
  }

  // A box with half size 1 cannot fit into a space with half size 0.5, so all five tries fail
  // whatever the random numbers are.
  Helpers::VolumeFiller tight(Bounds{Vec3(0.0f), Vec3(0.5f)}, 5);
  EXPECT_FALSE(tight.FindPositionToBounds(Bounds{Vec3(0.0f), Vec3(1.0f)}, position));
  // After a failure the output reads zero, so a caller has to look at the returned bool, because
  // zero can also be a valid place.
  EXPECT_EQ(position, Vec3(0.0f));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Couldnt generate position in scope of trials"));
}

TEST_F(LevelBuildingTest, TheSpawnerScattersCopiesInsideItsBox) {
  SceneObject* area = SceneObject::Create("Area");
  area->transform()->position({0, 0, 50});
  area->AddComponent<platform::BoxCollider>()->size({20, 4, 20});
  auto* spawner = area->AddComponent<Helpers::BoxRandomObjectSpawner>();
  SceneObject* crate = SceneObject::CreateUnborn("Crate");
  crate->AddComponent<platform::BoxCollider>();
  spawner->prefab = crate;
  spawner->numberOfObjects = 5;
  EXPECT_EQ(spawner->SpawnPrefabsRuntime(), 5);
  ASSERT_EQ(area->transform()->childCount(), 5u);
  for (platform::Transform* child : area->transform()->children()) {
    // The area reaches 10 to either side of z = 50. A crate one unit wide needs half a unit of
    // that, which leaves 9.5 for its centre.
    EXPECT_NEAR(child->position().z, 50.0f, 9.5f);
  }
  spawner->prefab = nullptr;
  // A missing prefab is reported and nothing is spawned; the return value is the number of copies
  // made.
  EXPECT_EQ(spawner->SpawnPrefabsRuntime(), 0);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "BoxRandomObjectSpawner on Area needs"));
}

// The spawner has to place the collider, not the root of the copy. Here the two are far enough
// apart that a root inside the box can leave the collider outside.
TEST_F(LevelBuildingTest, CopiesWithAnOffCentreColliderKeepTheirColliderInsideTheBox) {
  SceneObject* area = SceneObject::Create("Area");
  area->transform()->position({0, 0, 50});
  area->AddComponent<platform::BoxCollider>()->size({6, 2, 6});
  auto* spawner = area->AddComponent<Helpers::BoxRandomObjectSpawner>();
  SceneObject* crate = SceneObject::CreateUnborn("Crate");
  // The prefab's own position must not enter into the placement; if it did, the copies would land
  // about 100 units away.
  crate->transform()->position({100, 0, 0});
  SceneObject* shape = SceneObject::CreateUnborn("Shape");
  shape->transform()->SetParent(crate->transform(), false);
  shape->transform()->localPosition({0, 0, 4});
  // The collider's centre ends up at (2, 0, 4) from the crate's root: 4 along z from the child
  // object and 2 along x from the collider itself.
  shape->AddComponent<platform::BoxCollider>()->center({2, 0, 0});
  spawner->prefab = crate;
  spawner->numberOfObjects = 4;
  EXPECT_EQ(spawner->SpawnPrefabsRuntime(), 4);
  const platform::Bounds box = area->GetComponent<platform::BoxCollider>()->bounds();
  for (platform::Transform* child : area->transform()->children()) {
    const platform::Bounds placed =
        child->sceneObject()->GetComponentInChildren<platform::Collider>(true)->bounds();
    // Both extreme corners lie inside, which for axis-aligned bounds means the whole collider
    // does.
    EXPECT_TRUE(box.Contains(placed.min()) && box.Contains(placed.max()))
        << placed.center.x << " " << placed.center.y << " " << placed.center.z;
  }
}

// The tree is built under an inactive root, so nothing is initialized until it is complete, and
// activating the root sets off a single pass.
TEST_F(LevelBuildingTest, TheInitializerReachesInactiveDescendantsDepthFirst) {
  std::vector<std::string> journal;
  SceneObject* root = SceneObject::Create("Root");
  root->SetActive(false);
  root->AddComponent<Helpers::ObjectInitializer>();
  auto probe = [&](const char* name, SceneObject* parent) {
    SceneObject* object = SceneObject::Create(name);
    object->transform()->SetParent(parent->transform(), false);
    object->AddComponent<InitProbe>()->journal = &journal;
    return object;
  };
  root->AddComponent<InitProbe>()->journal = &journal;
  SceneObject* a = probe("A", root);
  // This object is still inactive when the root is activated, yet it must be initialized with the
  // rest.
  probe("A1", a)->SetActive(false);
  probe("B", root);
  root->SetActive(true);
  Frames(1);
  // A1 comes before B, so a whole branch is finished before the next one; going level by level
  // would give Root, A, B, A1. Each name appears once, and the root's own component comes first.
  EXPECT_EQ(journal, (std::vector<std::string>{"Root", "A", "A1", "B"}));
}

TEST_F(LevelBuildingTest, PatternsLayOutCopiesUnderNamedParents) {
  auto* tool = Make<Helpers::ObjectSpawnerEditorTool>("Tool");
  tool->transform()->position({0, 0, 10});
  // Without a prefab nothing can be laid out, so no parent is returned and the error names the
  // tool.
  EXPECT_EQ(tool->CreatePattern(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "ObjectSpawnerEditorTool on Tool has no Prefab"));
  SceneObject* ball = SceneObject::CreateUnborn("Ball");
  tool->Prefab = ball;
  tool->patternCenter = {0, 1, 0};
  tool->spawnScaleFactor = 2;

  platform::Transform* line = tool->CreatePattern();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->sceneObject()->name(), "Line Pattern");
  // The pattern centre is relative to the tool: (0, 0, 10) + (0, 1, 0).
  ExpectNear(line->position(), {0, 1, 10});
  ASSERT_EQ(line->childCount(), 10u);
  // Ten copies from -5 to 5 include both ends, so they stand 10 / 9 apart.
  ExpectNear(line->GetChild(0)->localPosition(), {-5, 0, 0});
  ExpectNear(line->GetChild(9)->localPosition(), {5, 0, 0});
  ExpectNear(line->GetChild(0)->localScale(), {2, 2, 2});

  // On a full turn the angle is divided by the number of points, 360 / 4 = 90 degrees, starting
  // straight up. Dividing by 3 would put the last point on top of the first.
  platform::Transform* circle = tool->CreateCirclePattern(4, 2, 360);
  ExpectNear(circle->GetChild(0)->localPosition(), {0, 2, 0});
  ExpectNear(circle->GetChild(1)->localPosition(), {-2, 0, 0});  // 90 degrees about forward
  ExpectNear(circle->GetChild(3)->localPosition(), {2, 0, 0});   // a full turn, no repeat
  // On an open arc it is divided by one less than the number of points, 180 / 2 = 90 degrees, so
  // the third point lands at the far end.
  platform::Transform* half = tool->CreateCirclePattern(3, 2, 180);
  ExpectNear(half->GetChild(2)->localPosition(), {0, -2, 0});  // an open arc ends on its end
  ExpectNear(tool->CreateCirclePattern(1, 2, 360)->GetChild(0)->localPosition(), {0, 2, 0});

  tool->numberOfCircles = 3;
  tool->radiusDisc = 9;
  platform::Transform* disc = tool->CreateDiscPattern();
  EXPECT_EQ(disc->sceneObject()->name(), "Disc Pattern");
  ASSERT_EQ(disc->childCount(), 3u);
  // Rings run from the outermost inwards: the radius falls by 9 / 3 = 3 each time, and the number
  // of points falls with it.
  const std::size_t ringSizes[3] = {10, 7, 4};
  const float radii[3] = {9, 6, 3};
  for (std::size_t i = 0; i < 3; ++i) {
    const platform::Transform* ring = disc->GetChild(i);
    EXPECT_EQ(ring->childCount(), ringSizes[i]);
    EXPECT_NEAR(platform::Magnitude(ring->GetChild(0)->localPosition()), radii[i], 1e-4f);
    // The default disc is a full turn: its last point stands one step before the first.
    EXPECT_GT(platform::Distance(ring->GetChild(0)->localPosition(),
                                 ring->GetChild(ring->childCount() - 1)->localPosition()),
              1.0f);
  }

  tool->numberOfWidthBallSquare = 2;
  tool->numberOfHeightBallSquare = 3;
  platform::Transform* square = tool->CreateBoxPatter();
  EXPECT_EQ(square->childCount(), 6u);
  // Names hold the width index and then the height index. The height runs fastest, so child 5 is 1
  // * 3 + 2.
  EXPECT_EQ(square->GetChild(5)->sceneObject()->name(), "Point_1_2");

  tool->builderPattern = Helpers::ObjectSpawnerEditorTool::Pattern::Spiral;
  tool->constantDistanceBetweenNodes = true;
  tool->numberOfBallsSpiral = 4;
  platform::Transform* spiral = tool->CreatePattern();
  // `i + 1` on the left keeps the unsigned count from wrapping below zero, as `childCount() - 1`
  // would with no children.
  for (std::size_t i = 0; i + 1 < spiral->childCount(); ++i) {
    // Neighbours `delta` apart is exact only on one radius; growth adds to it.
    const float gap = platform::Distance(spiral->GetChild(i)->localPosition(),
                                         spiral->GetChild(i + 1)->localPosition());
    EXPECT_NEAR(gap, 0.2f, 0.11f);
  }

  // A chord longer than the spiral's diameter turns half a circle a step, never NaN.
  tool->delta = 5;
  tool->numberOfBallsSpiral = 2;
  platform::Transform* wide = tool->CreatePattern();
  // A chord of 5 at radius 0.5 asks for an angle whose half has the sine 5 / (2 * 0.5) = 5. No
  // such angle exists, hence the limit of half a turn, which puts the first point at -0.5.
  ExpectNear(wide->GetChild(0)->localPosition(), {-0.5f, 0, 0});

  const std::size_t before = tool->transform()->childCount();
  // Removes the newest pattern at once, without waiting for a frame. `wide` must not be used
  // afterwards, and `spiral` becomes the last child again.
  tool->RemoveLastPattern();
  EXPECT_EQ(tool->transform()->childCount(), before - 1);
  EXPECT_EQ(tool->transform()->children().back(), spiral);
}

}  // namespace
