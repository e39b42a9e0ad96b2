/*
 * Sends one authored value to the Animator on the same object while the component is being
 * created. The reflected fields hold the parameter's name, its kind and one value for each kind
 * that takes one; OnCreate switches on the kind, so only the matching value field has an effect.
 * The value is pushed once and the animator is not kept, so later changes to the fields do not
 * reach it from here.
 */
#include "framework/helpers/AnimatorSetter.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Animator.h"

PLATFORM_REGISTER_TYPE(Helpers::AnimatorSetter, "Helpers::AnimatorSetter") {
  using Helpers::AnimatorSetter;
  type.Base<platform::Component>()
      .Field("parameterName", &AnimatorSetter::parameterName)
      .Field("parameterType", &AnimatorSetter::parameterType)
      .Field("floatValue", &AnimatorSetter::floatValue)
      .Field("intValue", &AnimatorSetter::intValue)
      .Field("booleanValue", &AnimatorSetter::booleanValue);
}

namespace Helpers {

void AnimatorSetter::OnCreate() {
  platform::Animator* animator = GetComponent<platform::Animator>();
  if (!animator) {
    platform::Log::Error("AnimatorSetter needs an Animator on its object: " +
                         sceneObject()->name());
    return;
  }
  switch (parameterType) {
    case ParameterType::Float:
      animator->SetFloat(parameterName, floatValue);
      break;
    case ParameterType::Int:
      animator->SetInteger(parameterName, intValue);
      break;
    case ParameterType::Boolean:
      animator->SetBool(parameterName, booleanValue);
      break;
    // A trigger carries no value, so only the name is passed and the three value fields are
    // ignored.
    case ParameterType::Trigger:
      animator->SetTrigger(parameterName);
      break;
  }
}

}  // namespace Helpers

PLATFORM_REGISTER_ENUM(Helpers::AnimatorSetter::ParameterType,
                       "Helpers::AnimatorSetter::ParameterType",
                       {"Float", Helpers::AnimatorSetter::ParameterType::Float},
                       {"Int", Helpers::AnimatorSetter::ParameterType::Int},
                       {"Boolean", Helpers::AnimatorSetter::ParameterType::Boolean},
                       {"Trigger", Helpers::AnimatorSetter::ParameterType::Trigger});
