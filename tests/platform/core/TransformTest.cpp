/*
 * Checks how transforms combine poses through their parents and how they report changes. The
 * fixture gives each test an engine and two unparented transforms, which the tests link, move and
 * turn. World poses and the inverse matrix are kept between reads, so several tests read a value,
 * change an ancestor and read again to catch a stale result. Watchers are told of a move once and
 * then not again until TakeMove is called, which the tests follow through the length of a recorded
 * list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

using namespace platform;

namespace {

// Accepts a distance below 1e-4 because rotations leave small rounding errors, and prints both
// vectors on failure.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
  EXPECT_TRUE(VecEquals(actual, expected) || glm::length(actual - expected) < 1e-4f)
      << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

class Transforms : public ::testing::Test {
 protected:
  Engine engine;
  Transform* parent = SceneObject::Create("P")->transform();
  Transform* child = SceneObject::Create("C")->transform();
};

TEST_F(Transforms, WorldPoseComposesThroughParents) {
  parent->position(Vec3(10, 0, 0));
  parent->rotation(Euler(0, 90, 0));
  parent->localScale(Vec3(2));
  // With false the child keeps its local values, so it takes on the parent's turn and scale.
  child->SetParent(parent, false);
  child->localPosition(Vec3(0, 0, 1));
  // +z turned 90 degrees about y is +x (left-handed), scaled by 2.
  ExpectNear(child->position(), Vec3(12, 0, 0));
  ExpectNear(child->forward(), Vec3(1, 0, 0));
  ExpectNear(child->lossyScale(), Vec3(2));
  ExpectNear(parent->InverseTransformPoint(child->position()), Vec3(0, 0, 1));

  parent->position(Vec3(0));  // the cached world pose must follow the parent
  ExpectNear(child->position(), Vec3(2, 0, 0));
}

TEST_F(Transforms, SetParentKeepsTheWorldPoseOrTheLocalOne) {
  parent->position(Vec3(5, 0, 0));
  parent->rotation(Euler(0, 0, 45));
  child->position(Vec3(1, 2, 3));
  // With true the world position stays and the local one is recomputed against the moved and
  // turned parent.
  child->SetParent(parent, true);
  ExpectNear(child->position(), Vec3(1, 2, 3));
  child->SetParent(nullptr, false);
  // Without a parent, local and world position are the same.
  ExpectNear(child->position(), child->localPosition());
  EXPECT_EQ(child->parent(), nullptr);
}

TEST_F(Transforms, RefusesCyclesAndKeepsChildOrder) {
  CaptureLog log;
  child->SetParent(parent);
  // The parent would become its own grandparent; the call logs an error and leaves the hierarchy
  // as it was.
  parent->SetParent(child);
  EXPECT_EQ(parent->parent(), nullptr);
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "cannot become a child of itself"));

  Transform* second = SceneObject::Create("D")->transform();
  second->SetParent(parent);
  EXPECT_EQ(parent->GetChild(0), child);
  // Moves D from index 1 to 0, which pushes C to index 1.
  second->SetAsFirstSibling();
  EXPECT_EQ(parent->GetChild(0), second);
  EXPECT_EQ(child->GetSiblingIndex(), 1u);
  EXPECT_EQ(parent->Find("C"), child);
  SceneObject::Create("E")->transform()->SetParent(child);
  // A slash in the path descends one level, here from C to its child E.
  EXPECT_NE(parent->Find("C/E"), nullptr);
}

TEST_F(Transforms, PoseVersionMovesWithOwnAndAncestorChanges) {
  child->SetParent(parent);
  const auto before = child->poseVersion();
  parent->position(Vec3(1, 0, 0));
  EXPECT_NE(child->poseVersion(), before);
  (void)child->position();
  // Taken after a position read, so the second check starts from an up-to-date pose rather than
  // one still waiting to be recomputed.
  const auto read = child->poseVersion();
  parent->Rotate(Vec3(0, 10, 0));
  EXPECT_NE(child->poseVersion(), read);
}

struct MoveRecorder final : TransformWatcher {
  std::vector<Transform*> moved;
  void OnTransformMoved(Transform& transform) override { moved.push_back(&transform); }
};

TEST_F(Transforms, WatcherHearsEachMoveOnceUntilTaken) {
  MoveRecorder recorder;
  child->watcher(&recorder);
  child->position(Vec3(1, 0, 0));
  child->Rotate(Vec3(0, 30, 0));
  // The second change comes before TakeMove, so it adds no entry.
  EXPECT_EQ(recorder.moved, std::vector<Transform*>{child}) << "queued: told once";
  EXPECT_TRUE(child->moveQueued());
  child->TakeMove();
  child->localScale(Vec3(2));
  EXPECT_EQ(recorder.moved.size(), 2u) << "taken: the next change is told again";
  child->TakeMove();
  child->watcher(nullptr);
  child->position(Vec3(5, 0, 0));
  EXPECT_EQ(recorder.moved.size(), 2u) << "detached";
}

// A dirty transform does not revisit its subtree, so these are the moves that could be
// lost: an ancestor moved again while still dirty, and one dirty before the watch began.
TEST_F(Transforms, WatcherHearsEveryAncestorMoveAndReparenting) {
  Transform* grandchild = SceneObject::Create("G")->transform();
  child->SetParent(parent);
  grandchild->SetParent(child);
  // Moved before the watcher is attached and not read since, so the subtree is already dirty when
  // watching begins.
  parent->position(Vec3(1, 0, 0));
  MoveRecorder recorder;
  grandchild->watcher(&recorder);
  parent->position(Vec3(2, 0, 0));
  ASSERT_EQ(recorder.moved.size(), 1u);
  grandchild->TakeMove();
  parent->position(Vec3(3, 0, 0));
  // Sets a world position, so the parent's move to x = 3 does not add to it; the grandchild, at
  // local zero, ends at x = 4. Both moves fall into one queued report.
  child->position(Vec3(4, 0, 0));
  ASSERT_EQ(recorder.moved.size(), 2u);
  ExpectNear(grandchild->position(), Vec3(4, 0, 0));
  grandchild->TakeMove();
  child->Translate(Vec3(0, 1, 0));
  grandchild->TakeMove();
  grandchild->SetParent(nullptr, false);
  // The entries come from the parent at x = 2, the pair of moves after it, the Translate and the
  // re-parenting.
  EXPECT_EQ(recorder.moved.size(), 4u) << "a move and a re-parent, each heard";
  EXPECT_EQ(recorder.moved.back(), grandchild);
}

// The inverse is kept between reads: every change of the world matrix, the transform's own
// or an ancestor's, must replace it with exactly the inverse a fresh read would compute.
TEST_F(Transforms, KeptInverseFollowsEveryChangeOfTheWorldMatrix) {
  Transform* other = SceneObject::Create("O")->transform();
  other->position(Vec3(-3, 1, 0));
  other->localScale(Vec3(0.5f, 2, 1));
  child->SetParent(parent);
  child->localPosition(Vec3(1, 2, 3));
  // The order matters, because each change builds on the last: "new parent moves" affects the
  // child only once it has been re-parented to other.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"own move", [&] { child->localPosition(Vec3(0, 4, 1)); }},
      {"parent moves", [&] { parent->position(Vec3(7, 0, -2)); }},
      {"parent turns", [&] { parent->Rotate(Vec3(10, 40, 0)); }},
      {"parent rescales", [&] { parent->localScale(Vec3(2, 3, 0.5f)); }},
      {"re-parented", [&] { child->SetParent(other, false); }},
      {"new parent moves", [&] { other->Translate(Vec3(1, 1, 1)); }},
  };
  for (const auto& [what, change] : changes) {
    (void)child->worldToLocalMatrix();
    change();
    const Mat4 kept = child->worldToLocalMatrix();
    // Compared exactly, without a tolerance, since the kept matrix must be the very result of
    // inverting the current one.
    EXPECT_TRUE(kept == glm::inverse(child->localToWorldMatrix())) << what;
    // A point taken to world space and back must return to itself, which checks the point
    // functions against the same matrices.
    ExpectNear(child->InverseTransformPoint(child->TransformPoint(Vec3(1, -2, 5))), Vec3(1, -2, 5));
  }
}

TEST_F(Transforms, LookAtAndRotateAround) {
  child->position(Vec3(0, 0, 0));
  child->LookAt(Vec3(0, 0, -5));
  ExpectNear(child->forward(), Vec3(0, 0, -1));
  child->position(Vec3(1, 0, 0));
  // A quarter turn about y takes +x to -z, the same handedness that takes +z to +x.
  child->RotateAround(Vec3(0), Vec3(0, 1, 0), 90);
  ExpectNear(child->position(), Vec3(0, 0, -1));
}

}  // namespace
