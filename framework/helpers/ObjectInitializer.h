#pragma once
#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// A component that wants one call of Initialize from an ObjectInitializer above it.
class IObjectInit {
 public:
  virtual ~IObjectInit() = default;
  virtual void Initialize() = 0;
};

/// At start calls Initialize on every IObjectInit component of its own scene object
/// and all its descendants, inactive ones included: the object first, then its
/// children depth-first.
class ObjectInitializer final : public platform::Component {
  PLATFORM_OBJECT(ObjectInitializer)
 public:
  void Start() override;
};

}  // namespace Helpers
