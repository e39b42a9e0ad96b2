#pragma once
#include <map>
#include <string>

#include "platform/core/Component.h"

namespace RuntimePresets {

/// Copies of settings between two components of the same exact type, through the
/// reflection tables.
class ComponentExtensions {
 public:
  /// Properties copied in place of others, by name: reading the key's property of a
  /// source would give it a private copy of a shared resource, so the value of the
  /// mapped property (the shared resource) is read instead.
  static const std::map<std::string, std::string>& exceptions();

  /// Copies `other`'s settings onto `comp` when both are of exactly the same type:
  /// first every writable, unmarked property (the type's own, then with
  /// `considerBaseClasses` its bases', each in declaration order; a property named in
  /// exceptions() takes the mapped property's value from `other`), then every public
  /// field. A property whose read or write fails is logged and skipped. Returns `comp`,
  /// or nullptr (nothing copied) when the types differ.
  static platform::Component* TransferValuesFrom(platform::Component& comp,
                                                 platform::Component& other,
                                                 bool considerBaseClasses);
  /// The same, with `comp` returned as a T (nullptr when it is none).
  template <class T>
  static T* TransferValuesFrom(platform::Component& comp, platform::Component& other,
                               bool considerBaseClasses) {
    return dynamic_cast<T*>(TransferValuesFrom(comp, other, considerBaseClasses));
  }
};

}  // namespace RuntimePresets
