/*
 * Tracks which cells of a flat rectangular grid have been visited. OnCreate sizes the cell array,
 * and TryToFill converts a world position to local space, then to a cell index, and marks that
 * cell. The grid is centred on the object's origin in its local xz plane, so bounds.y is its
 * extent along z.
 */
#include "framework/helpers/Grid2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

PLATFORM_REGISTER_TYPE(Helpers::Grid2D, "Helpers::Grid2D") {
  using Helpers::Grid2D;
  type.Base<platform::Component>()
      .Field("bounds", &Grid2D::bounds)
      .Field("numberOfRow", &Grid2D::numberOfRow)
      .Field("numberOfColumn", &Grid2D::numberOfColumn)
      .Field("numberOfFilledCells", &Grid2D::numberOfFilledCells);
}

namespace Helpers {

void Grid2D::OnCreate() {
  // The clamp keeps a negative product from becoming a huge size in the cast.
  cells.assign(static_cast<std::size_t>(std::max(numberOfRow * numberOfColumn, 0)), false);
}

bool Grid2D::isFilled() const {
  return numberOfFilledCells == static_cast<int>(cells.size());
}

void Grid2D::Fill() {
  std::fill(cells.begin(), cells.end(), true);
}

void Grid2D::TryToFill(const platform::Vec3& pos) {
  const int index = CalculateCellIndexWorld(pos);
  // Rejects the -1 of a miss, and also an index beyond the array if the row or column count has
  // changed since creation.
  if (index < 0 || index >= static_cast<int>(cells.size())) return;
  const auto cell = static_cast<std::size_t>(index);
  // Counted only on the first hit, so revisiting a cell does not raise the total.
  if (!cells[cell]) ++numberOfFilledCells;
  cells[cell] = true;
}

int Grid2D::CalculateCellIndexWorld(const platform::Vec3& worldPos) const {
  const platform::Vec3 local = transform()->InverseTransformPoint(worldPos);
  // Height is dropped, so a point above or below the grid hits the cell it projects onto.
  return CalculateCellIndexLocal(platform::Vec3(local.x, 0.0f, local.z));
}

int Grid2D::CalculateCellIndexLocal(const platform::Vec3& localPos) const {
  const float halfX = bounds.x * 0.5f;
  const float halfZ = bounds.y * 0.5f;
  if (localPos.x < -halfX || localPos.x > halfX || localPos.z < -halfZ || localPos.z > halfZ) {
    return -1;
  }
  // An empty or flat grid has no cell to hit (and its cell size would divide by zero).
  if (numberOfColumn <= 0 || numberOfRow <= 0 || !(bounds.x > 0) || !(bounds.y > 0)) return -1;
  // The far edge would give one past the last column or row; it joins the last one.
  const int column =
      std::min(static_cast<int>(std::floor((localPos.x + halfX) /
                                           (bounds.x / static_cast<float>(numberOfColumn)))),
               numberOfColumn - 1);
  const int row =
      std::min(static_cast<int>(
                   std::floor((localPos.z + halfZ) / (bounds.y / static_cast<float>(numberOfRow)))),
               numberOfRow - 1);
  // Cells are stored row by row. With bounds 10 by 10, 5 columns and 4 rows, local x 1 and z -2
  // give column floor(6 / 2) = 3 and row floor(3 / 2.5) = 1, so index 3 + 5 * 1 = 8.
  return column + numberOfColumn * row;
}

}  // namespace Helpers
