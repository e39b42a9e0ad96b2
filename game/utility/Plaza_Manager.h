#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

namespace Utility {

/// The bridge to the social network service: initialises it, marks the app as
/// activated once it reports itself initialised, pauses the game while the service's
/// screen covers it, and logs custom app events. The first one lives for the whole run
/// (kept across scene loads); later copies remove their whole scene object.
class Plaza_Manager final : public platform::Component {
  PLATFORM_OBJECT(Plaza_Manager)
 public:
  /// The registered component (class-wide).
  static platform::Ref<Plaza_Manager>& instance();

  /// Logs the app event `header` with the parameters "header" and "label". While the
  /// service is not initialised, initialisation is started again and the event dropped.
  static void SendPlazaEvent(const std::string& header, const std::string& label);

  void OnCreate() override;

 private:
  void Init();
  void InitCallback();
  static void OnVisibilityChanged(bool isGameShown);
};

}  // namespace Utility
