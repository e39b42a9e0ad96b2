#pragma once
#include "platform/reflect/TypeInfo.h"

namespace platform {

/// `object` as a T, or nullptr when it is none (or null): through the type table, so
/// cheaper than a dynamic_cast on a per-step path. T is a registered type whose every
/// subtype is registered with its base, as every component type here is.
template <class T, class From>
T* TypeCast(From* object) {
  return object && object->Type().IsA(T::StaticType()) ? static_cast<T*>(object) : nullptr;
}

}  // namespace platform
