#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace Helpers {

/// Carries an authored identifier text; nothing generates or reads it at run time.
class GUIDGenerator final : public platform::Component {
  PLATFORM_OBJECT(GUIDGenerator)
 public:
  const std::string& GUID() const { return _guid; }

 private:
  std::string _guid;
};

}  // namespace Helpers
