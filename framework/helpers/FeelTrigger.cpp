/*
 * Supplies the reaction that BaseTrigger calls when its event is raised; connecting and
 * disconnecting stay in the base class.
 */
#include "framework/helpers/FeelTrigger.h"

PLATFORM_REGISTER_TYPE(Core::ActionTriggers::FeelTrigger, "Core::ActionTriggers::FeelTrigger") {
  type.Base<::ActionTriggers::BaseTrigger>().Field("feedbacks",
                                                   &Core::ActionTriggers::FeelTrigger::feedbacks);
}

namespace Core::ActionTriggers {

void FeelTrigger::Trigger() {
  for (const platform::Ref<platform::FeedbackPlayer>& feedback : feedbacks) {
    // An empty reference is skipped and the remaining players still play.
    if (platform::FeedbackPlayer* player = feedback.Get()) player->Play();
  }
}

}  // namespace Core::ActionTriggers
