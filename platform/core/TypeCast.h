#pragma once
#include <type_traits>

#include "platform/reflect/TypeInfo.h"

namespace platform {

/// `object` as a T, or nullptr when it is none (or null): through the type table, so
/// cheaper than a dynamic_cast on a per-step path. T is a registered type whose every
/// subtype is registered with its base, as every component type here is.
template <class T, class From>
T* TypeCast(From* object) {
  return object && object->Type().IsA(T::StaticType()) ? static_cast<T*>(object) : nullptr;
}

/// Whether T is an object type with a type table of its own (PLATFORM_OBJECT in its own
/// body, not only inherited from a base) and derives from `From`.
template <class T, class From>
concept HasOwnTypeTable = requires {
  typename T::ReflectedType;
}
&&std::is_same_v<typename T::ReflectedType, T>&& std::is_base_of_v<std::remove_cv_t<From>, T>;

/// `object` as a T, or nullptr: by the type table where T has its own, else (interfaces,
/// templates between a type and its registered base) by dynamic_cast. What component
/// lookups use, many times a frame.
template <class T, class From>
T* ComponentCast(From* object) {
  if constexpr (HasOwnTypeTable<T, From>) {
    return TypeCast<T>(object);
  } else {
    return dynamic_cast<T*>(object);
  }
}

}  // namespace platform
