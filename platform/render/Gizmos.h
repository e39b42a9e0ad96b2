#pragma once
#include "platform/math/Color.h"

namespace platform {

/// State of the authoring-time overlay drawing (helper lines and boxes the content
/// tool draws over a scene). Only its colour is kept: shapes drawn next take it.
/// Frame thread only; process-wide, white at start.
class Gizmos {
 public:
  static Color color();
  static void color(const Color& value);
};

}  // namespace platform
