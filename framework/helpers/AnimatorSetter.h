#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// Sets one parameter of the animator on its own scene object once, at creation: a
/// float, an integer, a bool, or fires a trigger.
class AnimatorSetter final : public platform::Component {
  PLATFORM_OBJECT(AnimatorSetter)
 public:
  enum class ParameterType { Float = 0, Int = 1, Boolean = 2, Trigger = 3 };

  std::string parameterName;
  ParameterType parameterType = ParameterType::Float;
  float floatValue = 0;
  int intValue = 0;
  bool booleanValue = false;

  /// Without an animator on its object it logs an error naming the object.
  void OnCreate() override;
};

}  // namespace Helpers
