/*
 * Keeps one instance across scene loads and passes events to the social service. OnCreate settles
 * which instance stays; Init activates a ready service or starts it and lets InitCallback activate
 * it. SendPlazaEvent turns to Init when the service is not ready.
 */
#include "game/utility/Plaza_Manager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/SocialService.h"

PLATFORM_REGISTER_TYPE(Utility::Plaza_Manager, "Utility::Plaza_Manager") {
  type.Base<platform::Component>();
}

namespace Utility {

platform::Ref<Plaza_Manager>& Plaza_Manager::instance() {
  static platform::Ref<Plaza_Manager> registered;
  return registered;
}

void Plaza_Manager::OnCreate() {
  if (Plaza_Manager* registered = instance().Get(); registered && registered != this) {
    // The duplicate's whole scene object goes, and returning here keeps it from registering or
    // initialising the service.
    platform::Object::Destroy(sceneObject());
    return;
  }
  instance() = this;
  platform::Engine::Current().KeepAcrossLoads(*sceneObject());
  Init();
}

void Plaza_Manager::Init() {
  platform::SocialService& social = platform::SocialService::Get();
  if (social.IsInitialized()) {
    social.ActivateApp();
    return;
  }
  // The service may call back after this component is gone.
  platform::Ref<Plaza_Manager> self = this;
  social.Init(
      [self] {
        if (Plaza_Manager* manager = self.Get()) manager->InitCallback();
      },
      &Plaza_Manager::OnVisibilityChanged);
}

void Plaza_Manager::InitCallback() {
  platform::SocialService& social = platform::SocialService::Get();
  if (social.IsInitialized()) {
    social.ActivateApp();
  } else {
    platform::Log::Info("Failed to Initialize the social SDK");
  }
}

void Plaza_Manager::OnVisibilityChanged(bool isGameShown) {
  // A time scale of zero holds scaled time still while the game is hidden.
  platform::Time::timeScale(isGameShown ? 1.0f : 0.0f);
}

void Plaza_Manager::SendPlazaEvent(const std::string& header, const std::string& label) {
  platform::SocialService& social = platform::SocialService::Get();
  if (!social.IsInitialized()) {
    // The event is not queued; this only requests initialisation, so that later events can be
    // sent.
    if (Plaza_Manager* manager = instance().Get()) manager->Init();
    return;
  }
  social.LogAppEvent(header, std::nullopt, {{"header", header}, {"label", label}});
}

}  // namespace Utility
