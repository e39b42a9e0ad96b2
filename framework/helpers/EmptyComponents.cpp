/*
 * Registers three marker components by name with only their base type, since they have no fields
 * to describe.
 */
#include "framework/helpers/EmptyComponents.h"

PLATFORM_REGISTER_TYPE(MaterialGenerator, "MaterialGenerator") {
  type.Base<platform::Component>();
}

PLATFORM_REGISTER_TYPE(Helpers::Photographer, "Helpers::Photographer") {
  type.Base<platform::Component>();
}

PLATFORM_REGISTER_TYPE(HarborTemplate::Helper::ScaleUpEffect,
                       "HarborTemplate::Helper::ScaleUpEffect") {
  type.Base<platform::Component>();
}
