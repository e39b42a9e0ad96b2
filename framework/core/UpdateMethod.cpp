/*
 * Gives reflection a name for each enumerator, paired with its value; a new enumerator needs its
 * own entry here.
 */
#include "framework/core/UpdateMethod.h"

#include "platform/reflect/Reflect.h"

PLATFORM_REGISTER_ENUM(Core::Enums::UpdateMethod, "Core::Enums::UpdateMethod",
                       {"Update", Core::Enums::UpdateMethod::Update},
                       {"LateUpdate", Core::Enums::UpdateMethod::LateUpdate},
                       {"FixedUpdate", Core::Enums::UpdateMethod::FixedUpdate});
