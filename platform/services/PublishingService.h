#pragma once

namespace platform {

/// The publishing service: class-wide reports, sent to the event log (EventLog) as
/// {"service":"publishing", "event":...}. Frame thread only.
class PublishingService {
 public:
  /// Sends "gameplayStarted"; meant to be subscribed to the game's start notification.
  static void GameplayStarted();
};

}  // namespace platform
