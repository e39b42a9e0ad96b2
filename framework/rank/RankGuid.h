#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/reflect/Reflect.h"

/// Base of components that work on a rank they do not own: they name it by GUID and
/// look it up among the live ranks (Rank::GetRank) when they start.
class RankGuid : public platform::Component {
  PLATFORM_OBJECT(RankGuid)
 public:
  /// The GUID of the rank this component works on.
  const std::string& Guid() const { return guid; }

 protected:
  std::string guid;
};
