/*
 * Lays out copies of Prefab in a chosen pattern, each pattern under a new parent object below this
 * one. CreatePattern picks the builder from builderPattern. A builder checks for the prefab, makes
 * the parent with SpawnParent and places copies at points local to it with SpawnPrefab; the disc
 * instead collects several circles. The suffix that SpawnParent puts on the parent's name is how
 * RemoveLastPattern finds a pattern again.
 */
#include "framework/helpers/ObjectSpawnerEditorTool.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/math/Math.h"

PLATFORM_REGISTER_TYPE(Helpers::ObjectSpawnerEditorTool, "Helpers::ObjectSpawnerEditorTool") {
  using Tool = Helpers::ObjectSpawnerEditorTool;
  type.Base<platform::Component>()
      .Field("builderPattern", &Tool::builderPattern)
      .Field("patternCenter", &Tool::patternCenter)
      .Field("spawnScaleFactor", &Tool::spawnScaleFactor)
      .Field("Prefab", &Tool::Prefab)
      .Field("numberOfBallsLine", &Tool::numberOfBallsLine)
      .Field("lineDirection", &Tool::lineDirection)
      .Field("lineDistance", &Tool::lineDistance)
      .Field("numberOfBallsCircle", &Tool::numberOfBallsCircle)
      .Field("radiusCircle", &Tool::radiusCircle)
      .Field("arcAngleCircle", &Tool::arcAngleCircle)
      .Field("numberOfBallsOfOuterCircle", &Tool::numberOfBallsOfOuterCircle)
      .Field("radiusDisc", &Tool::radiusDisc)
      .Field("arcAngleDisc", &Tool::arcAngleDisc)
      .Field("numberOfCircles", &Tool::numberOfCircles)
      .Field("widthSquare", &Tool::widthSquare)
      .Field("heightSquare", &Tool::heightSquare)
      .Field("numberOfWidthBallSquare", &Tool::numberOfWidthBallSquare)
      .Field("numberOfHeightBallSquare", &Tool::numberOfHeightBallSquare)
      .Field("numberOfBallsSpiral", &Tool::numberOfBallsSpiral)
      .Field("startRadius", &Tool::startRadius)
      .Field("growFactor", &Tool::growFactor)
      .Field("delta", &Tool::delta)
      .Field("constantDistanceBetweenNodes", &Tool::constantDistanceBetweenNodes)
      .Field("widthCube", &Tool::widthCube)
      .Field("heightCube", &Tool::heightCube)
      .Field("depthCube", &Tool::depthCube)
      .Field("numberOfWidthBallCube", &Tool::numberOfWidthBallCube)
      .Field("numberOfHeightBallCube", &Tool::numberOfHeightBallCube)
      .Field("numberOfDepthBallCube", &Tool::numberOfDepthBallCube);
}

namespace Helpers {

using platform::Transform;
using platform::Vec3;

namespace {

/// Where point `index` of `count` lies on a span of `length` centred on 0.
float Spread(int index, int count, float length) {
  // A single point goes to the centre, which also keeps count - 1 from being a zero divisor below.
  if (count <= 1) return 0;
  // Five points on a length of 4 lie at -2, -1, 0, 1 and 2, so both ends of the span are occupied.
  return length * (static_cast<float>(index) / static_cast<float>(count - 1) - 0.5f);
}

std::string PointName(int first, int second) {
  return "Point_" + std::to_string(first) + "_" + std::to_string(second);
}

// Shared by SpawnParent and RemoveLastPattern, which must agree on it.
constexpr const char* kPatternSuffix = " Pattern";

}  // namespace

Transform* ObjectSpawnerEditorTool::CreatePattern() {
  switch (builderPattern) {
    case Pattern::Line:
      return CreateLinePattern();
    case Pattern::Square:
      return CreateBoxPatter();
    case Pattern::Circle:
      return CreateCirclePattern();
    case Pattern::Disc:
      return CreateDiscPattern();
    case Pattern::Spiral:
      return CreateSpiralPattern();
    case Pattern::Cube:
      return CreateCubePattern();
  }
  // Reached only when builderPattern holds a value outside the cases above.
  return nullptr;
}

// Builders call this before they create anything, so a missing prefab leaves no empty parent
// behind.
bool ObjectSpawnerEditorTool::HasPrefab() const {
  if (Prefab) return true;
  platform::Log::Error("ObjectSpawnerEditorTool on " + sceneObject()->name() + " has no Prefab");
  return false;
}

platform::SceneObject* ObjectSpawnerEditorTool::SpawnParent(const std::string& name) {
  platform::SceneObject* parent = platform::SceneObject::Create(name + kPatternSuffix);
  parent->transform()->SetParent(transform(), false);
  // patternCenter is a point in this object's local space, and the parent takes on this object's
  // rotation, so the pattern's points follow its axes.
  parent->transform()->SetPositionAndRotation(transform()->TransformPoint(patternCenter),
                                              transform()->rotation());
  return parent;
}

// Requires a set Prefab, since the reference is dereferenced without a test; builders make sure of
// it through HasPrefab.
platform::SceneObject* ObjectSpawnerEditorTool::SpawnPrefab(const Vec3& localPos,
                                                            Transform* parent) {
  platform::SceneObject* copy = platform::SceneObject::Instantiate(*Prefab.Get(), parent);
  copy->transform()->localPosition(localPos);
  // The factor multiplies the scale the copy already has: a scale of 2 with a factor of 0.5 ends
  // at 1.
  copy->transform()->localScale(copy->transform()->localScale() * spawnScaleFactor);
  return copy;
}

Transform* ObjectSpawnerEditorTool::CreateLinePattern() {
  if (!HasPrefab()) return nullptr;
  Transform* parent = SpawnParent("Line")->transform();
  // Normalized so that lineDistance alone sets the length of the line, however long lineDirection
  // is.
  const Vec3 direction = platform::Normalize(lineDirection);
  for (int i = 0; i < numberOfBallsLine; ++i) {
    SpawnPrefab(direction * Spread(i, numberOfBallsLine, lineDistance), parent);
  }
  return parent;
}

Transform* ObjectSpawnerEditorTool::CreateBoxPatter() {
  if (!HasPrefab()) return nullptr;
  Transform* parent = SpawnParent("Square")->transform();
  for (int i = 0; i < numberOfWidthBallSquare; ++i) {
    for (int j = 0; j < numberOfHeightBallSquare; ++j) {
      // Width runs along the parent's x and height along its y, both centred on it, and the name
      // records the column and then the row.
      const Vec3 point(Spread(i, numberOfWidthBallSquare, widthSquare),
                       Spread(j, numberOfHeightBallSquare, heightSquare), 0);
      SpawnPrefab(point, parent)->name(PointName(i, j));
    }
  }
  return parent;
}

Transform* ObjectSpawnerEditorTool::CreateCirclePattern() {
  return CreateCirclePattern(numberOfBallsCircle, radiusCircle, arcAngleCircle);
}

// Also used by CreateDiscPattern for each ring, with its own count and radius, which is why these
// are parameters.
Transform* ObjectSpawnerEditorTool::CreateCirclePattern(int ballCount, float r, float arc) {
  if (!HasPrefab()) return nullptr;
  Transform* parent = SpawnParent("Circle")->transform();
  // One point has no step between points: it stands straight up. A full turn ends where
  // it began, so its points are spread over n steps; an open arc ends on its last point.
  const bool fullTurn = std::abs(arc) >= 360.0f;
  const int steps = fullTurn ? ballCount : ballCount - 1;
  // Four points on 360 degrees are 90 apart and stop at 270, while three points on an arc of 180
  // stand at 0, 90 and 180.
  const float step = steps > 0 ? arc / static_cast<float>(steps) : 0.0f;
  for (int i = 0; i < ballCount; ++i) {
    const Vec3 direction =
        platform::AngleAxis(step * static_cast<float>(i), Vec3(0, 0, 1)) * Vec3(0, 1, 0);
    SpawnPrefab(direction * r, parent);
  }
  return parent;
}

Transform* ObjectSpawnerEditorTool::CreateDiscPattern() {
  if (!HasPrefab()) return nullptr;
  std::vector<Transform*> rings;
  if (numberOfCircles > 0) {
    // The ring spacing and the number of points dropped per ring go together: a radius of 3, 3
    // circles and 12 outer points give rings of 12, 8 and 4 points at radii 3, 2 and 1.
    const float a = radiusDisc / static_cast<float>(numberOfCircles);
    // Halves round to even, so a ring count never drifts up.
    const int c = static_cast<int>(
        std::nearbyint(a / radiusDisc * static_cast<float>(numberOfBallsOfOuterCircle)));
    for (int i = 0; i < numberOfCircles; ++i) {
      rings.push_back(CreateCirclePattern(numberOfBallsOfOuterCircle - i * c,
                                          radiusDisc - a * static_cast<float>(i), arcAngleDisc));
    }
  }
  Transform* parent = SpawnParent("Disc")->transform();
  // Each ring starts out as a pattern directly under this object. Moving it below the disc's
  // parent makes RemoveLastPattern take the disc away as a whole.
  for (Transform* ring : rings) ring->SetParent(parent, true);
  return parent;
}

std::vector<Vec3> ObjectSpawnerEditorTool::GetSpiralPositions() const {
  std::vector<Vec3> positions;
  float r = startRadius;
  float theta = 0;
  for (int i = 0; i < numberOfBallsSpiral; ++i) {
    // Here delta is a distance: a chord of that length on a circle of radius r spans 2 *
    // asin(delta / (2 * r)), so delta 1 at radius 1 turns by 60 degrees. The angle is added up
    // because r may change from point to point.
    if (constantDistanceBetweenNodes) {
      // A chord longer than the diameter cannot be kept: the step stops at half a turn.
      theta += 2.0f * std::asin(platform::Clamp(delta / (2.0f * r), -1.0f, 1.0f));
    } else {
      // In this mode delta is an angle in radians, and the first point lies at angle 0.
      theta = delta * static_cast<float>(i);
    }
    positions.emplace_back(r * std::cos(theta), r * std::sin(theta), 0.0f);
    // Grown after the point is stored, so the first point lies at startRadius itself.
    r += growFactor;
  }
  return positions;
}

Transform* ObjectSpawnerEditorTool::CreateSpiralPattern() {
  if (!HasPrefab()) return nullptr;
  Transform* parent = SpawnParent("Spiral")->transform();
  for (const Vec3& point : GetSpiralPositions()) SpawnPrefab(point, parent);
  return parent;
}

Transform* ObjectSpawnerEditorTool::CreateCubePattern() {
  if (!HasPrefab()) return nullptr;
  Transform* parent = SpawnParent("Cube")->transform();
  for (int i = 0; i < numberOfWidthBallCube; ++i) {
    for (int j = 0; j < numberOfHeightBallCube; ++j) {
      for (int k = 0; k < numberOfDepthBallCube; ++k) {
        // Each axis is centred separately, so an axis with a count of 1 stays in the middle plane
        // whatever its size is.
        const Vec3 point(Spread(i, numberOfWidthBallCube, widthCube),
                         Spread(j, numberOfHeightBallCube, heightCube),
                         Spread(k, numberOfDepthBallCube, depthCube));
        SpawnPrefab(point, parent)->name(PointName(i, j));
      }
    }
  }
  return parent;
}

void ObjectSpawnerEditorTool::RemoveLastPattern() {
  const std::vector<Transform*>& children = transform()->children();
  // Goes backwards to find the last pattern in child order; children whose names lack the suffix
  // are passed over.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const std::string& name = (*it)->sceneObject()->name();
    if (name.ends_with(kPatternSuffix)) {
      platform::Object::DestroyImmediate((*it)->sceneObject());
      // Leaves at once because the destroyed object was part of the list being walked, and both
      // the iterator and name refer to it.
      return;
    }
  }
}

}  // namespace Helpers

// Names the same patterns that CreatePattern handles; a new one needs a case there and an entry
// here.
PLATFORM_REGISTER_ENUM(Helpers::ObjectSpawnerEditorTool::Pattern,
                       "Helpers::ObjectSpawnerEditorTool::Pattern",
                       {"Line", Helpers::ObjectSpawnerEditorTool::Pattern::Line},
                       {"Square", Helpers::ObjectSpawnerEditorTool::Pattern::Square},
                       {"Circle", Helpers::ObjectSpawnerEditorTool::Pattern::Circle},
                       {"Disc", Helpers::ObjectSpawnerEditorTool::Pattern::Disc},
                       {"Spiral", Helpers::ObjectSpawnerEditorTool::Pattern::Spiral},
                       {"Cube", Helpers::ObjectSpawnerEditorTool::Pattern::Cube});
