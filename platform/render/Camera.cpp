/*
 * Converts points between world, viewport and screen space using the camera's transform, lens
 * settings and rect. A world point goes through camera space to the viewport and from there to
 * pixels, and the inverse conversions run the same steps backwards, with the distance in front of
 * the camera kept in z throughout. Matrices, aspect and pixel rect are worked out anew on each
 * call, so a change of pose, lens or screen size shows at once. Enabling puts the camera in the
 * render system's list, the one searched for the main camera.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/input/Screen.h"
#include "platform/render/RenderSystem.h"

namespace platform {

// The rect is not registered, so it stays at the full screen until code sets it.
PLATFORM_REGISTER_TYPE(Camera, "platform::Camera") {
  type.Base<Component>()
      .Field("fieldOfView", &Camera::_fieldOfView, reflect::kAuthored)
      .Field("nearClipPlane", &Camera::_nearClipPlane, reflect::kAuthored)
      .Field("farClipPlane", &Camera::_farClipPlane, reflect::kAuthored)
      .Field("orthographic", &Camera::_orthographic, reflect::kAuthored)
      .Field("orthographicSize", &Camera::_orthographicSize, reflect::kAuthored)
      .Field("backgroundColor", &Camera::_backgroundColor, reflect::kAuthored)
      .Field("depthTextureMode", &Camera::_depthTextureMode, reflect::kAuthored)
      .Field("horizonFogStart", &Camera::_horizonFogStart, reflect::kAuthored)
      .Field("horizonFogEnd", &Camera::_horizonFogEnd, reflect::kAuthored);
}

Camera* Camera::main() {
  RenderSystem* system = RenderSystem::Find();
  if (!system) return nullptr;
  // List order decides between several tagged cameras. The search runs on each call, so keep the
  // result when it is needed often.
  for (Camera* camera : system->cameras()) {
    if (camera->sceneObject()->CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

void Camera::OnEnable() {
  RenderSystem::Get().Register(*this);
}

void Camera::OnDisable() {
  // Find can give null, unlike Get; without a system there is no list to leave.
  if (RenderSystem* system = RenderSystem::Find()) system->Unregister(*this);
}

void Camera::fieldOfView(float degrees) {
  // The limits keep the tangent of the half angle above zero and finite, since the projections
  // divide by it. A value of 200 becomes 179.
  _fieldOfView = Clamp(degrees, 1e-5f, 179.0f);
}

Rect Camera::pixelRect() const {
  const float width = static_cast<float>(Screen::width());
  const float height = static_cast<float>(Screen::height());
  // A rect of (0.5, 0, 0.5, 1) on a 1920 by 1080 screen gives (960, 0, 960, 1080). Fractions of a
  // pixel are kept.
  return Rect{_rect.x * width, _rect.y * height, _rect.width * width, _rect.height * height};
}

float Camera::aspect() const {
  const Rect pixels = pixelRect();
  // A rect without height counts as square, which avoids dividing by zero.
  return pixels.height > 0 ? pixels.width / pixels.height : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
  // The world is left-handed with the camera looking along +z; the renderer's camera
  // space is right-handed looking along -z, hence the flip of z.
  const Transform* pose = transform();
  // The scale is fixed at one so that a scaled object does not stretch its camera's view and
  // depths stay in world units.
  const Mat4 cameraToWorld = TRS(pose->position(), pose->rotation(), Vec3(1.0f));
  // The inverse is applied first, then the flip: a point 5 units ahead has z 5 after the inverse
  // and -5 after the flip.
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Mat4 Camera::projectionMatrix() const {
  if (_orthographic) {
    const float halfWidth = _orthographicSize * aspect();
    return glm::ortho(-halfWidth, halfWidth, -_orthographicSize, _orthographicSize, _nearClipPlane,
                      _farClipPlane);
  }
  return glm::perspective(_fieldOfView * kDeg2Rad, aspect(), _nearClipPlane, _farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Vec4 view = worldToCameraMatrix() * Vec4(world, 1.0f);
  const float depth = -view.z;
  Vec2 ndc;
  if (_orthographic) {
    // An orthographic projection leaves w at 1, so no division is needed and the depth has no
    // effect on x and y.
    const Vec4 clip = projectionMatrix() * view;
    ndc = Vec2(clip.x, clip.y);
  } else {
    const float halfHeight = std::tan(_fieldOfView * kDeg2Rad * 0.5f);
    // Dividing by the signed depth mirrors points behind the camera, as a projection
    // does; a point on the camera plane has no image.
    if (depth == 0.0f) return Vec3(0.5f, 0.5f, 0.0f);
    // With a 90 degree view and aspect 1, the camera-space point (1, 0, -2) has depth 2 and ndc x
    // 0.5, so it ends at viewport (0.75, 0.5, 2).
    ndc = Vec2(view.x / (depth * halfHeight * aspect()), view.y / (depth * halfHeight));
  }
  return Vec3((ndc + 1.0f) * 0.5f, depth);
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  const Vec2 ndc = Vec2(viewport) * 2.0f - 1.0f;
  const float depth = viewport.z;
  Vec2 half;
  if (_orthographic) {
    half = Vec2(_orthographicSize * aspect(), _orthographicSize);
  } else {
    // The visible half height grows with depth. A negative depth makes it negative too, which
    // undoes the mirroring of points behind the camera.
    const float halfHeight = std::tan(_fieldOfView * kDeg2Rad * 0.5f) * depth;
    half = Vec2(halfHeight * aspect(), halfHeight);
  }
  const Vec4 view(ndc.x * half.x, ndc.y * half.y, -depth, 1.0f);
  return Vec3(glm::inverse(worldToCameraMatrix()) * view);
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& viewport) const {
  const Rect pixels = pixelRect();
  return Vec3(pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height,
              viewport.z);
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screen) const {
  const Rect pixels = pixelRect();
  // A rect without width or height maps that coordinate to 0 instead of dividing by zero.
  return Vec3(pixels.width > 0 ? (screen.x - pixels.x) / pixels.width : 0.0f,
              pixels.height > 0 ? (screen.y - pixels.y) / pixels.height : 0.0f, screen.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  // Two depths under the same pixel fix the line for both projections: perspective rays spread
  // out, orthographic ones run parallel. The origin is on the near plane, so distances along the
  // ray start there, and the two planes must differ for the direction to have a length.
  const Vec3 nearPoint = ScreenToWorldPoint(Vec3(screen, _nearClipPlane));
  const Vec3 farPoint = ScreenToWorldPoint(Vec3(screen, _farClipPlane));
  return Ray{nearPoint, Normalize(farPoint - nearPoint)};
}

}  // namespace platform

// Flags: every combination is a value of its own.
PLATFORM_REGISTER_ENUM(
    platform::DepthTextureMode, "platform::DepthTextureMode",
    {"None", platform::DepthTextureMode::None}, {"Depth", platform::DepthTextureMode::Depth},
    {"DepthNormals", platform::DepthTextureMode::DepthNormals},
    {"Depth, DepthNormals",
     platform::DepthTextureMode::Depth | platform::DepthTextureMode::DepthNormals},
    {"MotionVectors", platform::DepthTextureMode::MotionVectors},
    {"Depth, MotionVectors",
     platform::DepthTextureMode::Depth | platform::DepthTextureMode::MotionVectors},
    {"DepthNormals, MotionVectors",
     platform::DepthTextureMode::DepthNormals | platform::DepthTextureMode::MotionVectors},
    {"Depth, DepthNormals, MotionVectors", platform::DepthTextureMode::Depth |
                                               platform::DepthTextureMode::DepthNormals |
                                               platform::DepthTextureMode::MotionVectors});
