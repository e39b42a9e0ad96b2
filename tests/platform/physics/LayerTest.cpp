/*
 * Covers collision layers from the file that names them to their effect on falling bodies. Names
 * and ignored pairs are loaded from the content folder when an engine starts, and can be changed
 * afterwards through the static Physics calls. The physical tests separate layers 5 and 6, then
 * compare what falls through the ground with what lands on it. The last test feeds broken text to
 * a separate layer table and checks both the logged fault and that the table is unchanged.
 */
#include <filesystem>
#include <fstream>

#include "platform/assets/ContentRoot.h"
#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/support/TempFolder.h"

namespace physicstest {
namespace {

class LayerTest : public PhysicsTest {};

TEST_F(LayerTest, ContentFileNamesTheGameLayers) {
  EXPECT_EQ(Physics::NameToLayer("Default"), 0);
  // Compared with 0 rather than a fixed index, so the content file may reorder its layers.
  EXPECT_GE(Physics::NameToLayer("PegHeadAlive"), 0);
  EXPECT_GE(Physics::NameToLayer("PegHeadDead"), 0);
  EXPECT_EQ(Physics::LayerToName(Physics::NameToLayer("PegHeadDead")), "PegHeadDead");
  EXPECT_EQ(Physics::NameToLayer("NoSuchLayer"), -1);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Physics::NameToLayer("PegHeadDead"),
                                               Physics::NameToLayer("Player")));
}

// Does not use the fixture, whose engine would already exist before the test could choose a
// content folder.
TEST(LayerTable, AWorldTakesTheMatrixOfTheContentFolderInForce) {
  testutil::TempFolder content;
  std::filesystem::create_directories(content / "physics");
  testutil::WriteBytes(
      content / "physics/layers.json",
      R"({"layers": ["Default", "Ghost", "Wall"], "ignore": [["Ghost", "Wall"]]})");
  ContentRoot::Set(content.Path());
  {
    Engine engine;
    // A layer's index is its place in the list: Default 0, Ghost 1, Wall 2. The ignored pair Ghost
    // and Wall is therefore (1, 2) below.
    EXPECT_EQ(Physics::NameToLayer("Ghost"), 1);
    EXPECT_EQ(Physics::NameToLayer("PegHeadDead"), -1);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(1, 2));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 2));
  }
  // The root is set through a static call and would outlast this test, so it is reset once the
  // engine is gone and before the temporary folder is.
  ContentRoot::Set({});
}

TEST_F(LayerTest, LayersTheMatrixSeparatesNeverTouch) {
  Physics::IgnoreLayerCollision(5, 6, true);
  SceneObject* ground = StaticBox("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  ground->layer(5);
  SceneObject* through = Ball("Through", Vec3(-2, 1, 0));
  through->layer(6);
  SceneObject* lands = Ball("Lands", Vec3(2, 1, 0));
  // Layer 7 is not separated from the ground's layer 5, so this ball shows that the ground does
  // stop bodies in general.
  lands->layer(7);
  Record(ground);
  Record(through);
  Run(1.5f);
  EXPECT_LT(through->transform()->position().y, -2.0f) << "fell through the ground";
  EXPECT_NEAR(lands->transform()->position().y, 0.5f, 0.03f);
  EXPECT_EQ(CountOf("Through.ContactBegin:Ground"), 0);
  EXPECT_EQ(CountOf("Ground.ContactBegin:Through"), 0);
}

TEST_F(LayerTest, ChildCollidersFollowTheirOwnLayers) {
  Physics::IgnoreLayerCollision(5, 6, true);
  SceneObject* ground = StaticBox("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  ground->layer(5);
  SceneObject* body = Ball("Body", Vec3(0, 2, 0));
  body->layer(6);
  SceneObject* foot = SceneObject::Create("Foot");
  // The body's own sphere is on layer 6 and ignores the ground; the foot has no body of its own
  // and carries its parent through layer 7. The foot is 1 below the centre with radius 0.25, so
  // the body rests at y = 1.25.
  foot->layer(7);
  foot->transform()->SetParent(body->transform(), false);
  foot->transform()->localPosition(Vec3(0, -1.0f, 0));
  foot->AddComponent<SphereCollider>()->radius(0.25f);
  Run(2.0f);
  EXPECT_NEAR(body->transform()->position().y, 1.25f, 0.05f) << "stands on its foot";
}

TEST_F(LayerTest, BrokenLayerFilesAreRejectedWithTheirFaultAndChangeNothing) {
  struct Case {
    const char* text;
    const char* fault;
  };
  // The path in a fault counts from zero: /ignore/0/1 is the second name of the first pair. In the
  // duplicate case the first name is valid, so a loader that stored names as it read them would
  // already have renamed layer 0.
  const Case cases[] = {
      {"{not json", "not valid JSON"},
      {R"({"ignore": []})", "/layers: expected a list"},
      {R"({"layers": ["Default", 3]})", "/layers/1: expected a text"},
      {R"({"layers": ["A", "A"]})", "/layers/1: duplicate layer name"},
      {R"({"layers": ["Default"], "ignore": [["Default", "Ghost"]]})",
       "/ignore/0/1: unknown layer"},
      {R"({"layers": ["Default"], "ignore": [["Default"]]})", "/ignore/0: expected a pair"},
  };
  PhysicsLayers layers;
  // A rule set beforehand, which a failed load must neither clear nor replace.
  layers.IgnoreLayerCollision(1, 2, true);
  for (const Case& c : cases) {
    // A new capture per case keeps an earlier case's message from satisfying this one's checks.
    CaptureLog log;
    EXPECT_FALSE(layers.LoadText(c.text, "test.json"));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "test.json")) << c.text;
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, c.fault)) << c.text;
    EXPECT_FALSE(layers.Collides(1, 2));
    EXPECT_EQ(layers.LayerToName(0), "Default");
  }
  CaptureLog log;
  EXPECT_FALSE(layers.LoadFile("/nonexistent/layers.json"));
  EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "/nonexistent/layers.json"));
}

}  // namespace
}  // namespace physicstest
