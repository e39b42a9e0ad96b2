#pragma once
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/input/Finger.h"
#include "platform/reflect/Reflect.h"

/// Base of the screen-area touch tools. At start it reads the remote flag
/// "touchToolsEnabled" (default true): when off, the component removes itself;
/// otherwise it listens to finger-down until it is destroyed.
class Touch : public platform::Component {
  PLATFORM_OBJECT(Touch)
 public:
  enum class ScreenAreas { All = 0, Right = 1, Left = 2 };

  void Start() override;
  void OnDestroy() override;

 protected:
  /// Whether every finger on the screen lies in `area`: Right means at or right of
  /// half the screen width, Left at or left of it (the centre line counts as both).
  /// True for All and when no finger is on the screen.
  static bool IsFingersInArea(ScreenAreas area);
  /// The number of fingers on the screen now.
  static int FingerCount();
  /// The subclass's reaction to a finger going down.
  virtual void OnFingerDown(const platform::Finger& finger) = 0;

 private:
  bool _inputListenerAssigned = false;
  platform::Connection _fingerDown;
};
