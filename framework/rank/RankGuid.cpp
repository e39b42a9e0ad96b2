/*
 * Registers the authored GUID by which derived components find their rank.
 */
#include "framework/rank/RankGuid.h"

PLATFORM_REGISTER_TYPE(RankGuid, "RankGuid") {
  type.Base<platform::Component>().Field("guid", &RankGuid::guid, platform::reflect::kAuthored);
}
