#include "platform/rope/RopeSolver.h"

// OnCollision carries a contact list, which named-event lookups cannot pass on, so it is
// not a registered field.
PLATFORM_REGISTER_TYPE(platform::RopeSolver, "platform::RopeSolver") {
  type.Base<platform::Component>();
}
