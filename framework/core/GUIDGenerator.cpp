/*
 * Registers the component with reflection so that its identifier text is an authored field.
 */
#include "framework/core/GUIDGenerator.h"

PLATFORM_REGISTER_TYPE(Helpers::GUIDGenerator, "Helpers::GUIDGenerator") {
  type.Base<platform::Component>().Field("_guid", &Helpers::GUIDGenerator::_guid,
                                         platform::reflect::kAuthored);
}
