#pragma once
#include "platform/math/Color.h"

namespace Helpers {

/// A scoped change of the authoring overlay's colour: opening sets it (an all-zero
/// colour leaves it as it is), closing puts back the colour in force at opening.
/// Dispose() closes early; destruction closes if still open.
class ColorScope {
 public:
  explicit ColorScope(const platform::Color& color = platform::Color{0, 0, 0, 0});
  ~ColorScope();
  ColorScope(const ColorScope&) = delete;
  ColorScope& operator=(const ColorScope&) = delete;

  void Dispose();

  platform::Color oldColor;

 private:
  bool _open = true;
};

}  // namespace Helpers
