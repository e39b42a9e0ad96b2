#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/reflect/Reflect.h"

namespace platform {

/// Extra textures a camera renders for effects; combine with |.
enum class DepthTextureMode : std::uint32_t {
  None = 0,
  Depth = 1,
  DepthNormals = 2,
  MotionVectors = 4
};
constexpr DepthTextureMode operator|(DepthTextureMode a, DepthTextureMode b) {
  return static_cast<DepthTextureMode>(static_cast<std::uint32_t>(a) |
                                       static_cast<std::uint32_t>(b));
}
constexpr DepthTextureMode operator&(DepthTextureMode a, DepthTextureMode b) {
  return static_cast<DepthTextureMode>(static_cast<std::uint32_t>(a) &
                                       static_cast<std::uint32_t>(b));
}

/// A half-line from `origin` along the unit vector `direction`.
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// A camera: what the renderer draws from, and the conversions between world,
/// viewport (0..1 from the lower left of the camera's rect) and screen pixels (from
/// the lower left of the screen). It looks along its transform's forward (+z), with
/// +y up. Screen points carry in z the distance in front of the camera along its
/// forward axis (negative behind it). The main camera is the first live camera whose
/// scene object is tagged "MainCamera".
class Camera final : public Component {
  PLATFORM_OBJECT(Camera)
 public:
  static Camera* main();

  float fieldOfView() const { return _fieldOfView; }
  /// Vertical field of view in degrees, kept within 1e-5..179.
  void fieldOfView(float degrees);
  float nearClipPlane() const { return _nearClipPlane; }
  void nearClipPlane(float value) { _nearClipPlane = value; }
  float farClipPlane() const { return _farClipPlane; }
  void farClipPlane(float value) { _farClipPlane = value; }
  bool orthographic() const { return _orthographic; }
  void orthographic(bool value) { _orthographic = value; }
  /// Half the view's height in world units, for orthographic cameras.
  float orthographicSize() const { return _orthographicSize; }
  void orthographicSize(float value) { _orthographicSize = value; }
  /// The camera's part of the screen in viewport units.
  const Rect& rect() const { return _rect; }
  void rect(const Rect& value) { _rect = value; }
  const Color& backgroundColor() const { return _backgroundColor; }
  void backgroundColor(const Color& value) { _backgroundColor = value; }
  DepthTextureMode depthTextureMode() const { return _depthTextureMode; }
  void depthTextureMode(DepthTextureMode mode) { _depthTextureMode = mode; }
  /// Distances from the camera over which what it draws fades into its background colour,
  /// so the world ends in a soft horizon rather than an edge; an end not beyond the start
  /// (the default) draws no fade.
  float horizonFogStart() const { return _horizonFogStart; }
  float horizonFogEnd() const { return _horizonFogEnd; }
  void horizonFog(float start, float end) {
    _horizonFogStart = start;
    _horizonFogEnd = end;
  }

  /// The camera's rect in screen pixels, and its size.
  Rect pixelRect() const;
  float pixelWidth() const { return pixelRect().width; }
  float pixelHeight() const { return pixelRect().height; }
  /// Width over height of the pixel rect.
  float aspect() const;

  /// World to camera space, in the renderer's convention (camera looks along -z).
  Mat4 worldToCameraMatrix() const;
  /// Camera space to clip space (depth -1..1, the renderer's own convention).
  Mat4 projectionMatrix() const;

  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  /// `viewport.z` is the distance in front of the camera.
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  /// `screen.z` is the distance in front of the camera.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ScreenToViewportPoint(const Vec3& screen) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
  /// The ray from the near plane through a screen point.
  Ray ScreenPointToRay(const Vec2& screen) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  float _fieldOfView = 60;
  float _nearClipPlane = 0.3f;
  float _farClipPlane = 1000;
  bool _orthographic = false;
  float _orthographicSize = 5;
  Rect _rect{0, 0, 1, 1};
  Color _backgroundColor{0.19f, 0.3f, 0.47f, 1};
  DepthTextureMode _depthTextureMode = DepthTextureMode::None;
  float _horizonFogStart = 0;
  float _horizonFogEnd = 0;
};

}  // namespace platform
