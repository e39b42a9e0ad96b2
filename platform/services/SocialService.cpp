/*
 * Reports social events to the event log and passes on the two handlers given to Init. Init only
 * stores them and raises a pending flag; the next Input phase consumes the flag, marks the service
 * initialised and calls the completion handler, so that handler never runs inside Init itself.
 * Until then, events are dropped with a warning.
 */
#include "platform/services/SocialService.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/EventLog.h"

namespace platform {

SocialService::SocialService(Engine& /*engine*/) {}

SocialService& SocialService::Get() {
  return Engine::Current().GetSystem<SocialService>();
}

void SocialService::Init(std::function<void()> onInitComplete,
                         std::function<void(bool)> onVisibilityChanged) {
  _onInitComplete = std::move(onInitComplete);
  _onVisibilityChanged = std::move(onVisibilityChanged);
  _initPending = true;
}

void SocialService::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Input || !_initPending) return;
  // Cleared before the handler runs, so an Init made from inside it is served in the next frame
  // and not lost.
  _initPending = false;
  if (!_initialized) {
    _initialized = true;
    EventLog::Send({{"service", "social"}, {"event", "initialize"}});
  }
  // Copied: the handler may call Init again, which replaces the stored one.
  if (std::function<void()> handler = _onInitComplete) handler();
}

bool SocialService::RefuseBeforeInit(const char* operation, const std::string& what) const {
  if (_initialized) return false;
  Log::Warning(std::string("SocialService.") + operation + ": the service is not initialised; " +
               what + " dropped");
  return true;
}

void SocialService::ActivateApp() {
  if (RefuseBeforeInit("ActivateApp", "activation")) return;
  EventLog::Send({{"service", "social"}, {"event", "activateApp"}});
}

void SocialService::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                                const std::map<std::string, std::string>& parameters) {
  if (RefuseBeforeInit("LogAppEvent", "event " + name)) return;
  nlohmann::json event{
      {"service", "social"}, {"event", "appEvent"}, {"name", name}, {"parameters", parameters}};
  // Without a value the key is left out, which keeps a missing sum distinct from a sum of 0.
  if (valueToSum) event["valueToSum"] = *valueToSum;
  EventLog::Send(std::move(event));
}

void SocialService::SetGameShown(bool shown) {
  if (std::function<void(bool)> handler = _onVisibilityChanged) handler(shown);
}

}  // namespace platform
