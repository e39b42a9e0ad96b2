#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/NameHash.h"

namespace platform {

enum class AnimatorParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

/// Drives animation from named parameters (float, int, bool, trigger) addressed by
/// the hash of their name. A parameter comes into being when first set; reading one
/// that was never set gives its zero. Setting a parameter as another type than it
/// has logs an error naming its id and changes nothing. A trigger stays set until
/// ResetTrigger (or until an animation graph consumes it). `speed` scales playback;
/// the component's enabled flag pauses it.
class Animator final : public Component {
  PLATFORM_OBJECT(Animator)
 public:
  static int StringToHash(std::string_view name) { return NameHash(name); }

  float speed() const { return _speed; }
  void speed(float value) { _speed = value; }

  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(NameHash(name), value); }
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(NameHash(name)); }
  void SetInteger(int id, int value);
  void SetInteger(std::string_view name, int value) { SetInteger(NameHash(name), value); }
  int GetInteger(int id) const;
  int GetInteger(std::string_view name) const { return GetInteger(NameHash(name)); }
  void SetBool(int id, bool value);
  void SetBool(std::string_view name, bool value) { SetBool(NameHash(name), value); }
  bool GetBool(int id) const;
  bool GetBool(std::string_view name) const { return GetBool(NameHash(name)); }
  void SetTrigger(int id);
  void SetTrigger(std::string_view name) { SetTrigger(NameHash(name)); }
  void ResetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(NameHash(name)); }
  bool IsTriggerSet(int id) const;
  bool IsTriggerSet(std::string_view name) const { return IsTriggerSet(NameHash(name)); }

 private:
  struct Parameter {
    int id;
    AnimatorParameterType type;
    float floatValue = 0;
    int intValue = 0;
    bool boolValue = false;
  };
  Parameter* Slot(int id, AnimatorParameterType type);
  const Parameter* Find(int id, AnimatorParameterType type) const;

  float _speed = 1;
  std::vector<Parameter> _parameters;
};

}  // namespace platform
