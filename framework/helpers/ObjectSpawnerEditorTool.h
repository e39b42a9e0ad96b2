#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Types.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// Lays out copies of `Prefab` in geometric patterns, at authoring time. Every pattern
/// makes a parent child of the tool, named "<Pattern> Pattern", at `patternCenter` (in
/// the tool's space) with the tool's rotation, and puts one copy per point under it,
/// scaled by `spawnScaleFactor`. Line and square points span their length centred on
/// the pattern's centre; circles, discs, spirals and squares lie in the pattern's xy
/// plane, cubes add depth along z. These are the content tool's operations: each
/// returns the pattern's parent (nullptr with an error when there is no Prefab).
class ObjectSpawnerEditorTool final : public platform::Component {
  PLATFORM_OBJECT(ObjectSpawnerEditorTool)
 public:
  enum class Pattern { Line = 0, Square = 1, Circle = 2, Disc = 3, Spiral = 4, Cube = 5 };

  Pattern builderPattern = Pattern::Line;
  platform::Vec3 patternCenter{0.0f};
  float spawnScaleFactor = 1;
  platform::Ref<platform::SceneObject> Prefab;
  int numberOfBallsLine = 10;
  platform::Vec3 lineDirection{1, 0, 0};
  float lineDistance = 10;
  int numberOfBallsCircle = 10;
  float radiusCircle = 10;
  float arcAngleCircle = 360;
  int numberOfBallsOfOuterCircle = 10;
  float radiusDisc = 10;
  float arcAngleDisc = 360;
  int numberOfCircles = 0;
  float widthSquare = 10;
  float heightSquare = 10;
  int numberOfWidthBallSquare = 10;
  int numberOfHeightBallSquare = 10;
  int numberOfBallsSpiral = 10;
  float startRadius = 0.5f;
  float growFactor = 0.1f;
  /// Angle step in radians, or the chord between points with constantDistanceBetweenNodes.
  float delta = 0.2f;
  bool constantDistanceBetweenNodes = false;
  float widthCube = 10;
  float heightCube = 10;
  float depthCube = 10;
  int numberOfWidthBallCube = 10;
  int numberOfHeightBallCube = 10;
  int numberOfDepthBallCube = 10;

  /// Runs the pattern `builderPattern` names.
  platform::Transform* CreatePattern();
  platform::Transform* CreateLinePattern();
  /// The square pattern.
  platform::Transform* CreateBoxPatter();
  platform::Transform* CreateCirclePattern();
  /// `ballCount` points at distance `r`, from straight up turning about the forward
  /// axis by `arc` degrees in all: an open arc ends on its last point, a full turn (360
  /// degrees or more) spreads the points evenly without repeating the first.
  platform::Transform* CreateCirclePattern(int ballCount, float r, float arc);
  /// Rings of circle patterns, gathered under a "Disc Pattern" parent.
  platform::Transform* CreateDiscPattern();
  platform::Transform* CreateCubePattern();
  /// Destroys the most recent pattern (the last child whose name ends in " Pattern").
  void RemoveLastPattern();

 private:
  /// Logs an error naming the tool when it has no Prefab.
  bool HasPrefab() const;
  platform::Transform* CreateSpiralPattern();
  std::vector<platform::Vec3> GetSpiralPositions() const;
  platform::SceneObject* SpawnParent(const std::string& name);
  platform::SceneObject* SpawnPrefab(const platform::Vec3& localPos, platform::Transform* parent);
};

}  // namespace Helpers
