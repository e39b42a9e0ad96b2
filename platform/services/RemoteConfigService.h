#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/CallbackList.h"
#include "platform/core/EngineSystem.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/services/AppConfig.h"
#include "platform/services/FetchWorker.h"
#include "platform/services/RemoteConfigSource.h"

namespace platform {

class Engine;

/// Where the values of a completed fetch came from. The numbers are the origin codes
/// callers test.
enum class ConfigOrigin : int {
  Default = 0,  // nothing was fetched and nothing cached: the callers' defaults apply
  Cached = 1,   // nothing was fetched: the document cached by an earlier run applies
  Remote = 2,   // a document was fetched in this run
};

/// What a fetch-completion handler receives.
struct FetchResult {
  ConfigOrigin origin = ConfigOrigin::Default;
  /// Why nothing was fetched (the text of the warning); empty for ConfigOrigin::Remote.
  std::string failure;
};

/// How the service fetches. Apps fill it from their flags or settings before the first
/// fetch; nothing is built in.
struct RemoteConfigSettings {
  /// An "http://" or "https://" URL, where "{environment}" is replaced by the
  /// percent-encoded environment id, or a path to a local JSON file. Empty: every fetch
  /// completes from the cache or the defaults.
  std::string source;
  /// Bearer token for an HTTP(S) source. Never logged and never written to the cache.
  std::string apiKey;
  /// Longest time from the start of a fetch to its completion, in real seconds (> 0).
  float timeoutSeconds = 3.0f;
  /// Largest settings document accepted, in bytes (> 0). A larger answer is a failed
  /// fetch, refused while it streams in, and is never cached.
  std::size_t maxDocumentBytes = 1 << 20;
  /// File in the data folder that keeps the last good document.
  std::string cacheFileName = "remote-config-cache.json";
  /// For headless runs: the frame thread waits (at most the timeout) for the worker in
  /// the next Input phase, so the completion always lands in the frame after the fetch
  /// started and a run repeats exactly whatever the machine's speed.
  bool waitInFrame = false;
};

/// The remote configuration service of one engine. FetchConfigs starts a fetch on a
/// worker thread; its completion is delivered on the frame thread, in the Input phase of
/// the first frame after the worker finished or the timeout ran out: the application
/// configuration is replaced first, then FetchCompleted is raised once. A failure logs one
/// warning naming its cause. Everything but the worker runs on the frame thread, which
/// never waits on the network: a worker still busy at the timeout is abandoned (its
/// outcome is dropped) and ends by itself soon after.
class RemoteConfigService final : public EngineSystem {
 public:
  static constexpr SystemRank kRank = SystemRank::RemoteConfig;
  static constexpr PhaseSet kPhases = Phases(FramePhase::Input);
  explicit RemoteConfigService(Engine& engine);
  /// Cancels a running fetch and waits for busy workers at most kQuitWait, then leaves
  /// them to end by themselves.
  ~RemoteConfigService() override;
  RemoteConfigService(const RemoteConfigService&) = delete;
  RemoteConfigService& operator=(const RemoteConfigService&) = delete;

  /// The service of the current engine (created on first use).
  static RemoteConfigService& Get();

  /// Applies to fetches started afterwards. A timeout or document size that is not above
  /// 0 is refused with an error and the settings stay as they were.
  void Configure(RemoteConfigSettings settings);
  const RemoteConfigSettings& settings() const { return _settings; }

  /// The environment whose document later fetches ask for (and whose cache applies).
  void SetEnvironmentID(std::string environmentId) { _environmentId = std::move(environmentId); }
  const std::string& environmentID() const { return _environmentId; }

  /// Raised on the frame thread once per fetch, after the configuration was updated.
  CallbackList<FetchResult> FetchCompleted;

  /// Starts a fetch that sends the two attribute records (posted with the environment id
  /// to an HTTP(S) source). While a fetch runs, another request is refused with a warning.
  void FetchConfigs(const nlohmann::json& userAttributes, const nlohmann::json& appAttributes);
  /// The same with two registered records, sent as their JSON form.
  template <class UserAttributes, class AppAttributes>
  void FetchConfigs(const UserAttributes& user, const AppAttributes& app) {
    FetchConfigs(reflect::WriteRecord(UserAttributes::StaticType(), &user),
                 reflect::WriteRecord(AppAttributes::StaticType(), &app));
  }
  /// Whether a fetch has started and not yet completed.
  bool fetching() const { return _fetching; }
  /// Whether the next Input phase completes the running fetch: its worker has posted or
  /// its timeout has run out. A loop that cannot block (the browser's) holds its frames
  /// back until then, which is what waitInFrame does by waiting.
  bool completionDue() const;

  /// The values in force: empty until a fetch completes with origin 1 or 2.
  const AppConfig& appConfig() const { return _config; }

  void OnPhase(FramePhase phase) override;

  /// Longest wait for busy workers when the service ends.
  static constexpr std::chrono::milliseconds kQuitWait{250};

 private:
  using Inbox = FetchInbox;

  void Complete(FetchOutcome outcome);

  RemoteConfigSettings _settings;
  std::string _environmentId;
  AppConfig _config;
  /// The running fetch's inbox (the last one after completion).
  std::shared_ptr<Inbox> _inbox;
  /// Inboxes of workers that may still run, so the end of the service can wait for them.
  std::vector<std::shared_ptr<Inbox>> _workers;
  std::chrono::steady_clock::time_point _deadline;
  bool _fetching = false;
};

}  // namespace platform
