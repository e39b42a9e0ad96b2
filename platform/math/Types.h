#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace platform {

// World axes: x right, y up, z forward (left-handed). A quaternion rotates a vector with
// `q * v`; a product `a * b` applies b first, then a.

/// Two-float vector (screen and viewport positions, joystick readings).
using Vec2 = glm::vec2;
/// Three-float vector (world positions, directions, scales).
using Vec3 = glm::vec3;
/// Four-float vector (homogeneous points, shader parameters).
using Vec4 = glm::vec4;
/// Rotation as a unit quaternion; glm stores it as (w, x, y, z).
using Quat = glm::quat;
/// Column-major 4x4 matrix; `m * Vec4(p, 1)` transforms a point.
using Mat4 = glm::mat4;
/// Column-major 3x3 matrix; each column is a basis axis.
using Mat3 = glm::mat3;

/// Length at or below which a vector counts as zero when normalised.
inline constexpr float kEpsilonNormal = 1e-5f;
/// Squared distance below which two vectors count as equal.
inline constexpr float kVecEqualSqr = 9.9999994e-11f;
/// Product of two squared lengths below which the angle between the vectors is 0.
inline constexpr float kAngleMinLengthProduct = 1e-15f;
/// Multiply degrees by this to get radians.
inline constexpr float kDeg2Rad = 0.017453292519943295f;
/// Multiply radians by this to get degrees.
inline constexpr float kRad2Deg = 57.29577951308232f;

}  // namespace platform
