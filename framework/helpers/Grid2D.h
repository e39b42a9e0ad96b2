#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Types.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// Divides a rectangle of the ground (local x across `bounds.x`, local z across
/// `bounds.y`, centred on the object) into numberOfColumn × numberOfRow cells, indexed
/// column + numberOfColumn × row, and records which are filled. A point on the far edge
/// belongs to the last column or row.
class Grid2D final : public platform::Component {
  PLATFORM_OBJECT(Grid2D)
 public:
  platform::Vec2 bounds{0.0f};
  int numberOfRow = 3;
  int numberOfColumn = 3;
  /// One entry per cell, made at creation; true when filled.
  std::vector<bool> cells;
  int numberOfFilledCells = 0;

  /// Whether every cell was filled through TryToFill.
  bool isFilled() const;
  /// Marks every cell filled, leaving numberOfFilledCells as it is.
  void Fill();
  /// Fills the cell under the world point `pos`, counting it once; ignores points
  /// outside the grid.
  void TryToFill(const platform::Vec3& pos);
  /// The cell under a world point (its local y is ignored), or -1 outside the grid.
  int CalculateCellIndexWorld(const platform::Vec3& worldPos) const;
  /// The cell under a local point (x and z), or -1 outside the grid (edges included).
  int CalculateCellIndexLocal(const platform::Vec3& localPos) const;

  void OnCreate() override;
};

}  // namespace Helpers
