// The field's look follows its walkable bounds: the surface covers them, the kerbs run
// just outside each edge, and new bounds are drawn anew.
#include <gtest/gtest.h>

#include "game/gameplay/FieldBounds.h"
#include "game/gameplay/FieldLook.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace {

using platform::Vec3;

// Builds a field look by hand from a bounds box, a surface and four kerbs, then changes the box
// and runs a frame to have it redrawn. Expected positions and scales are worked out from the box
// alone, so the tests hold for any authored size. The tests also cover absent pieces, absent
// bounds and a level that brings its own bounds for as long as it exists.
class FieldLookTest : public ::testing::Test {
 protected:
  FieldLookTest() {
    // The box sits on an object of its own, so moving it does not move the look along with it.
    platform::SceneObject* boundsObject = platform::SceneObject::Create("Bounds");
    box = boundsObject->AddComponent<platform::BoxCollider>();
    box->isTrigger(true);
    look = platform::SceneObject::Create("Field")->AddComponent<Game::FieldLook>();
    look->bounds = box;
    platform::SceneObject* plane = Piece("Surface", 0.01f);
    plane->AddComponent<platform::MeshRenderer>()->sharedMaterial(&grass);
    look->surface = plane->transform();
    // A kerb is 0.12 high, so a centre at 0.06 puts its underside at height 0.
    look->kerbLeft = Piece("Left", 0.06f)->transform();
    look->kerbRight = Piece("Right", 0.06f)->transform();
    look->kerbNear = Piece("Near", 0.06f)->transform();
    look->kerbFar = Piece("Far", 0.06f)->transform();
    look->kerbWidth = 0.4f;
    look->tileSize = 4;
  }
  platform::SceneObject* Piece(const char* name, float height) {
    platform::SceneObject* piece = platform::SceneObject::Create(name);
    // Pieces start at x and z 50, far from every expected place, so one that was never laid out
    // cannot pass by chance.
    piece->transform()->position(Vec3(50, height, 50));
    return piece;
  }
  void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
  }

  // Constructed before the constructor's body runs, since the scene objects made there need a
  // living engine.
  platform::Engine engine;
  platform::Material grass;
  platform::BoxCollider* box = nullptr;
  Game::FieldLook* look = nullptr;
};

TEST_F(FieldLookTest, SurfaceAndKerbsFollowAnyAuthoredBounds) {
  struct Case {
    Vec3 center;
    Vec3 size;
  };
  const Case cases[] = {
      {Vec3(0, 0, 0), Vec3(24, 4, 38)},
      {Vec3(3, 0, -5), Vec3(16, 4, 30)},  // off centre, narrower
      {Vec3(0, 0, 10), Vec3(40, 4, 20)},  // wider than deep
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.size.x);
    // Centre and size are changed through different objects, the transform and the collider, and a
    // single frame must pick up both.
    box->transform()->position(test.center);
    box->size(test.size);
    engine.RunFrame(1.0f / 60.0f);
    const platform::Transform* surface = look->surface.Get();
    // The plane primitive is 10 on a side; heights stay as authored.
    ExpectNear(surface->position(), Vec3(test.center.x, 0.01f, test.center.z));
    // For the first case 24 by 38 units become a scale of 2.4 by 3.8.
    ExpectNear(surface->localScale(), Vec3(test.size.x / 10, 1, test.size.z / 10));
    const float halfX = test.size.x / 2;
    const float halfZ = test.size.z / 2;
    // The kerb's centre lies half its width outside the edge, so its inner side touches the
    // bounds: 0 - 12 - 0.2 = -12.2 in the first case.
    ExpectNear(look->kerbLeft->position(),
               Vec3(test.center.x - halfX - 0.2f, 0.06f, test.center.z));
    ExpectNear(look->kerbRight->position(),
               Vec3(test.center.x + halfX + 0.2f, 0.06f, test.center.z));
    ExpectNear(look->kerbNear->position(),
               Vec3(test.center.x, 0.06f, test.center.z - halfZ - 0.2f));
    ExpectNear(look->kerbFar->position(), Vec3(test.center.x, 0.06f, test.center.z + halfZ + 0.2f));
    ExpectNear(look->kerbLeft->localScale(), Vec3(0.4f, 0.12f, test.size.z));
    // The near and far kerbs are longer by both side kerbs' widths, 24 + 0.8 = 24.8, which closes
    // the corners; the side kerbs cover the depth only.
    ExpectNear(look->kerbNear->localScale(), Vec3(test.size.x + 0.8f, 0.12f, 0.4f));
    // The texture keeps its world size: one tile per 4 units, on the plane's own copy.
    const platform::Material* own =
        surface->sceneObject()->GetComponent<platform::MeshRenderer>()->sharedMaterial();
    // Writing the tiling to the shared material would change everything else drawn with it.
    ASSERT_NE(own, &grass);
    // 24 units at 4 per tile give 6 repeats across, and 38 give 9.5 in depth.
    EXPECT_NEAR(own->mainTextureScaleOffset().x, test.size.x / 4, 1e-4f);
    EXPECT_NEAR(own->mainTextureScaleOffset().y, test.size.z / 4, 1e-4f);
  }
  EXPECT_EQ(grass.mainTextureScaleOffset(), platform::Vec4(1, 1, 0, 0)) << "the shared one";
}

TEST_F(FieldLookTest, MissingPiecesAndBoundsAreSkipped) {
  // Cleared before the first frame, so the layout has to pass over the gap and still place the
  // other pieces: -10 / 2 - 0.2 = -5.2.
  look->kerbFar = nullptr;
  box->size(Vec3(10, 1, 10));
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_NEAR(look->kerbNear->position().z, -5.2f, 1e-4f);
  look->bounds = nullptr;
  // Were the old box still followed, the near kerb would move to -10.2.
  box->size(Vec3(20, 1, 20));
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_NEAR(look->kerbNear->position().z, -5.2f, 1e-4f) << "no bounds: left as drawn";
}

// A level's own bounds win over the scene's while that level lives.
TEST_F(FieldLookTest, TheCurrentFieldsBoundsAreDrawnWhileItLives) {
  box->size(Vec3(24, 4, 38));
  platform::SceneObject* level = platform::SceneObject::Create("Level");
  level->transform()->position(Vec3(0, 0, 5));
  // The level's own box is smaller than the scene's and shifted by 5, so the two give clearly
  // different results.
  level->AddComponent<platform::BoxCollider>()->size(Vec3(16, 4, 20));
  level->AddComponent<Game::FieldBounds>();
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_NEAR(look->kerbFar->position().z, 5 + 10 + 0.2f, 1e-4f);
  // 16 units wide over the plane's 10; the scene's 24 would give 2.4.
  EXPECT_NEAR(look->surface->localScale().x, 1.6f, 1e-4f);
  platform::Object::Destroy(level);
  // Destroy does not remove the object at once, so a second frame is run to draw the field without
  // it.
  engine.RunFrame(1.0f / 60.0f);
  engine.RunFrame(1.0f / 60.0f);
  // 19 is half the depth of the scene's box, which is centred on 0.
  EXPECT_NEAR(look->kerbFar->position().z, 19 + 0.2f, 1e-4f) << "back to the scene's bounds";
}

}  // namespace
