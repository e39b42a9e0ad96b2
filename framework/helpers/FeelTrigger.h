#pragma once
#include <vector>

#include "framework/helpers/BaseTrigger.h"
#include "platform/services/FeedbackPlayer.h"

namespace Core::ActionTriggers {

/// Plays its feedback players, in order, each time its named event is raised.
class FeelTrigger final : public ::ActionTriggers::BaseTrigger {
  PLATFORM_OBJECT(FeelTrigger)
 public:
  std::vector<platform::Ref<platform::FeedbackPlayer>> feedbacks;

 protected:
  void Trigger() override;
};

}  // namespace Core::ActionTriggers
