/*
 * Holds the shared part of the touch tools: Start either destroys the component or subscribes to
 * finger-down, and each event is forwarded to the subclass's OnFingerDown. Subclasses then query
 * FingerCount and IsFingersInArea, which read the platform's live finger list and keep no state
 * here.
 */
#include "framework/helpers/Touch.h"

#include "framework/core/RemoteConfig.h"
#include "platform/input/Screen.h"
#include "platform/input/Touch.h"

PLATFORM_REGISTER_TYPE(::Touch, "Touch") {
  type.Base<platform::Component>().Field("_inputListenerAssigned", &::Touch::_inputListenerAssigned,
                                         platform::reflect::kPrivate);
}

namespace {
constexpr const char* kTouchToolsEnabledKey = "touchToolsEnabled";
}  // namespace

void Touch::Start() {
  // Without the remote settings component (a scene started on its own) the flag keeps
  // its default.
  RemoteConfig* remote = RemoteConfig::Instance();
  if (remote && !remote->GetBool(kTouchToolsEnabledKey, true)) {
    // Returning before the subscription leaves `_inputListenerAssigned` false, so OnDestroy has
    // nothing to disconnect.
    platform::Object::Destroy(this);
    return;
  }
  _fingerDown = Subscribe(platform::Touch::OnFingerDown(),
                          [this](const platform::Finger& finger) { OnFingerDown(finger); });
  _inputListenerAssigned = true;
}

void Touch::OnDestroy() {
  if (_inputListenerAssigned) _fingerDown.Disconnect();
}

int Touch::FingerCount() {
  return static_cast<int>(platform::Touch::Fingers().size());
}

bool Touch::IsFingersInArea(ScreenAreas area) {
  if (area == ScreenAreas::All) return true;
  const float half = static_cast<float>(platform::Screen::width()) * 0.5f;
  // One finger outside the area decides the result. On a screen 1000 wide, fingers at 600 and 400
  // fail Right at the second finger and Left at the first; with no fingers the loop falls through
  // to true.
  for (const platform::Finger* finger : platform::Touch::Fingers()) {
    const float x = finger->ScreenPosition().x;
    if (area == ScreenAreas::Right && x < half) return false;
    if (area == ScreenAreas::Left && x > half) return false;
  }
  return true;
}

PLATFORM_REGISTER_ENUM(Touch::ScreenAreas, "Touch::ScreenAreas", {"All", Touch::ScreenAreas::All},
                       {"Right", Touch::ScreenAreas::Right}, {"Left", Touch::ScreenAreas::Left});
