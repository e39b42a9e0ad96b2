/*
 * Tests the camera's coordinate conversions, its projection matrix and its choice as main camera
 * on a portrait screen of 1080 by 1920 pixels. The fixture sets the resolution and tags one camera
 * before the test body runs. The conversion tests go from world to screen or viewport and back,
 * then repeat the sum by hand with the matrices, so a sign or axis error in one path shows up
 * against the other. One test changes the device clip convention, which is shared static state,
 * and puts it back itself.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsDevice.h"

namespace {

using namespace platform;

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetResolution(1080, 1920);
    SceneObject* object = SceneObject::Create("camera");
    object->tag("MainCamera");
    camera = object->AddComponent<Camera>();
  }
  static void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
  }
  // Built with the fixture, so it already exists when SetUp creates the camera object. gtest makes
  // a new fixture for each test.
  Engine engine;
  Camera* camera = nullptr;
};

TEST_F(CameraTest, MainCameraIsTheLiveTaggedOne) {
  EXPECT_EQ(Camera::main(), camera);
  SceneObject::Create("other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  // Disabling the tagged camera must give null; the untagged camera, though still live, is no
  // substitute.
  camera->enabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, WorldToScreenAndBack) {
  camera->transform()->SetPositionAndRotation(Vec3(1, 2, -10), Euler(10, 20, 0));
  // The point straight ahead lands in the middle of the screen at its distance.
  const Vec3 ahead = camera->transform()->position() + camera->transform()->forward() * 7.0f;
  ExpectNear(camera->WorldToScreenPoint(ahead), Vec3(540, 960, 7));
  const Vec3 points[] = {Vec3(0, 0, 0), Vec3(3, -1, 5), Vec3(-2, 4, 20)};
  for (const Vec3& point : points) {
    const Vec3 screen = camera->WorldToScreenPoint(point);
    ExpectNear(camera->ScreenToWorldPoint(screen), point);
    ExpectNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(point)), point);
  }
}

TEST_F(CameraTest, ScreenEdgesMatchTheFieldOfViewAndAxesPointRightAndUp) {
  camera->fieldOfView(90);
  // At distance 1 the top edge is 1 unit up (tan 45°), the right edge 1080/1920 right.
  ExpectNear(camera->ScreenToWorldPoint(Vec3(540, 1920, 1)), Vec3(0, 1, 1));
  ExpectNear(camera->ScreenToWorldPoint(Vec3(1080, 960, 1)), Vec3(0.5625f, 0, 1));
  ExpectNear(camera->WorldToViewportPoint(Vec3(0.5625f, -1, 1)), Vec3(1, 0, 1));
  // A point behind the camera reports a negative depth.
  EXPECT_LT(camera->WorldToScreenPoint(Vec3(0, 0, -5)).z, 0.0f);
}

TEST_F(CameraTest, ProjectionAgreesWithTheConversions) {
  const Vec3 world(1.5f, -0.5f, 8);
  // Read from right to left: world to camera space, then camera to clip space. Dividing by w gives
  // -1..1, and (v + 1) * 0.5 maps that to the viewport's 0..1.
  const Vec4 clip = camera->projectionMatrix() * camera->worldToCameraMatrix() * Vec4(world, 1);
  const Vec3 viewport = camera->WorldToViewportPoint(world);
  EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f, viewport.x, 1e-5f);
  EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f, viewport.y, 1e-5f);
  // The OpenGL device takes the matrix as it is; a 0..1 device remaps depth.
  EXPECT_EQ(GraphicsDevice::GetDeviceProjectionMatrix(camera->projectionMatrix(), true),
            camera->projectionMatrix());
  // The convention is static, so the matrix is taken while it is switched and OpenGL is restored
  // before the check.
  GraphicsDevice::convention(ClipConvention::ZeroToOneFlipped);
  const Mat4 device = GraphicsDevice::GetDeviceProjectionMatrix(camera->projectionMatrix(), true);
  GraphicsDevice::convention(ClipConvention::OpenGL);
  // The camera looks down negative z in its own space, so a point on the near plane has z =
  // -nearClipPlane.
  const Vec4 onNear = device * Vec4(0, 0, -camera->nearClipPlane(), 1);
  EXPECT_NEAR(onNear.z / onNear.w, 0.0f, 1e-5f);
}

TEST_F(CameraTest, DepthTextureModeFlagsCombine) {
  camera->depthTextureMode(camera->depthTextureMode() | DepthTextureMode::Depth);
  camera->depthTextureMode(camera->depthTextureMode() | DepthTextureMode::MotionVectors);
  EXPECT_EQ(camera->depthTextureMode() & DepthTextureMode::Depth, DepthTextureMode::Depth);
  // 5 is 4 + 1, two separate bits, so adding the second flag kept the first.
  EXPECT_EQ(static_cast<int>(camera->depthTextureMode()), 5);
}

}  // namespace
