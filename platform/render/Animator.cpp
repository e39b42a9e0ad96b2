/*
 * Keeps typed animation parameters in one list, keyed by integer id. Setters go through Slot,
 * which creates a parameter on first use and so fixes its type; getters go through Find, which
 * creates nothing and falls back to zero or false. Triggers share the boolean storage of Bool
 * parameters but are told apart by type.
 */
#include "platform/render/Animator.h"

#include <string>

#include "platform/core/Log.h"

namespace platform {

// Only the speed is in the reflection table, so parameter values are not among the fields that
// content files set.
PLATFORM_REGISTER_TYPE(Animator, "platform::Animator") {
  type.Base<Component>().Field("speed", &Animator::_speed, reflect::kAuthored);
}

namespace {
const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "Float";
    case AnimatorParameterType::Int:
      return "Int";
    case AnimatorParameterType::Bool:
      return "Bool";
    case AnimatorParameterType::Trigger:
      return "Trigger";
  }
  return "?";
}
}  // namespace

// The first write decides an id's type. After SetFloat(7, 1.0f), SetInteger(7, 2) logs an error,
// gets nullptr and leaves the 1.0 in place.
Animator::Parameter* Animator::Slot(int id, AnimatorParameterType type) {
  for (Parameter& parameter : _parameters) {
    if (parameter.id != id) continue;
    if (parameter.type == type) return &parameter;
    Log::Error("Animator: parameter " + std::to_string(id) + " is a " + TypeName(parameter.type) +
               ", not a " + TypeName(type));
    return nullptr;
  }
  return &_parameters.emplace_back(Parameter{id, type});
}

// A type mismatch is silent here, so a getter cannot tell it from an unset id: with 7 stored as a
// Float, GetInteger(7) returns 0.
const Animator::Parameter* Animator::Find(int id, AnimatorParameterType type) const {
  for (const Parameter& parameter : _parameters) {
    if (parameter.id == id && parameter.type == type) return &parameter;
  }
  return nullptr;
}

void Animator::SetFloat(int id, float value) {
  if (Parameter* parameter = Slot(id, AnimatorParameterType::Float)) parameter->floatValue = value;
}
float Animator::GetFloat(int id) const {
  const Parameter* parameter = Find(id, AnimatorParameterType::Float);
  return parameter ? parameter->floatValue : 0.0f;
}
void Animator::SetInteger(int id, int value) {
  if (Parameter* parameter = Slot(id, AnimatorParameterType::Int)) parameter->intValue = value;
}
int Animator::GetInteger(int id) const {
  const Parameter* parameter = Find(id, AnimatorParameterType::Int);
  return parameter ? parameter->intValue : 0;
}
void Animator::SetBool(int id, bool value) {
  if (Parameter* parameter = Slot(id, AnimatorParameterType::Bool)) parameter->boolValue = value;
}
bool Animator::GetBool(int id) const {
  const Parameter* parameter = Find(id, AnimatorParameterType::Bool);
  return parameter && parameter->boolValue;
}
void Animator::SetTrigger(int id) {
  if (Parameter* parameter = Slot(id, AnimatorParameterType::Trigger)) parameter->boolValue = true;
}
// Resetting an unknown id still creates it, which reserves that id for a Trigger.
void Animator::ResetTrigger(int id) {
  if (Parameter* parameter = Slot(id, AnimatorParameterType::Trigger)) parameter->boolValue = false;
}
// Reading does not consume the trigger; it stays set until ResetTrigger is called.
bool Animator::IsTriggerSet(int id) const {
  const Parameter* parameter = Find(id, AnimatorParameterType::Trigger);
  return parameter && parameter->boolValue;
}

}  // namespace platform
