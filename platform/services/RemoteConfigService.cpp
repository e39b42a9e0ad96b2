/*
 * Holds one pending fetch for the frame thread and turns its end into a configuration change.
 * FetchConfigs gives a worker a fresh inbox and sets a deadline; OnPhase takes the posted outcome
 * or, past the deadline, makes a failure of its own. Both reach Complete, which stores a fetched
 * document or falls back to the cached one. The inbox's mutex guards the outcome that passes
 * between the two threads.
 */
#include "platform/services/RemoteConfigService.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/RemoteConfigCache.h"

namespace platform {

RemoteConfigService::RemoteConfigService(Engine& /*engine*/) {}

RemoteConfigService::~RemoteConfigService() {
  // One end time serves the whole loop, so three busy workers share the 250 ms instead of taking
  // up to 750.
  const auto giveUp = std::chrono::steady_clock::now() + kQuitWait;
  for (const std::shared_ptr<Inbox>& inbox : _workers) {
    inbox->cancellation.Cancel();
    std::unique_lock lock(inbox->mutex);
    inbox->changed.wait_until(lock, giveUp, [&] { return inbox->workerDone; });
  }
}

RemoteConfigService& RemoteConfigService::Get() {
  return Engine::Current().GetSystem<RemoteConfigService>();
}

void RemoteConfigService::Configure(RemoteConfigSettings settings) {
  if (settings.maxDocumentBytes == 0) {
    Log::Error(
        "RemoteConfigService.Configure: the largest document must be above 0 bytes; the settings "
        "are unchanged");
    return;
  }
  // The negated comparison also refuses NaN, for which `> 0` is false; infinity would not fit the
  // clock's ticks when the deadline is computed.
  if (!(settings.timeoutSeconds > 0) || !std::isfinite(settings.timeoutSeconds)) {
    Log::Error(fmt::format(
        "RemoteConfigService.Configure: the timeout must be above 0 seconds (got {}); the "
        "settings are unchanged",
        settings.timeoutSeconds));
    return;
  }
  _settings = std::move(settings);
}

void RemoteConfigService::FetchConfigs(const nlohmann::json& userAttributes,
                                       const nlohmann::json& appAttributes) {
  if (_fetching) {
    Log::Warning("RemoteConfigService.FetchConfigs: a fetch is already running; request ignored");
    return;
  }
  // Finished workers need no wait at destruction; abandoned ones that are still busy stay listed.
  std::erase_if(_workers, [](const std::shared_ptr<Inbox>& inbox) {
    std::lock_guard lock(inbox->mutex);
    return inbox->workerDone;
  });

  // The request holds its own copies, so a later Configure or SetEnvironmentID does not change
  // what the running worker reads.
  FetchRequest request{_settings.source,
                       _settings.apiKey,
                       _environmentId,
                       _settings.timeoutSeconds,
                       _settings.maxDocumentBytes,
                       nlohmann::json{{"environmentId", _environmentId},
                                      {"userAttributes", userAttributes},
                                      {"appAttributes", appAttributes}}};
  // A new inbox for each fetch keeps the late outcome of an abandoned worker from being taken for
  // this one's.
  _inbox = std::make_shared<Inbox>();
  _workers.push_back(_inbox);
  _deadline = std::chrono::steady_clock::now() +
              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                  std::chrono::duration<double>(_settings.timeoutSeconds));
  _fetching = true;
  StartFetchWorker(std::move(request), _inbox);
}

bool RemoteConfigService::completionDue() const {
  // Tested first because `_inbox` is null until the first fetch.
  if (!_fetching) return false;
  std::lock_guard lock(_inbox->mutex);
  return _inbox->outcome.has_value() || std::chrono::steady_clock::now() >= _deadline;
}

void RemoteConfigService::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Input || !_fetching) return;
  std::optional<FetchOutcome> outcome;
  {
    std::unique_lock lock(_inbox->mutex);
    if (_settings.waitInFrame) {
      // The wait releases the mutex so the worker can post, and returns at once if it already has.
      // With a timeout of 3 s, a phase that comes 0.1 s after the start waits at most 2.9 s.
      _inbox->changed.wait_until(lock, _deadline, [&] { return _inbox->outcome.has_value(); });
    }
    outcome = std::move(_inbox->outcome);
    // A moved-from optional still holds a value, so it is emptied explicitly.
    _inbox->outcome.reset();
    if (!outcome && std::chrono::steady_clock::now() >= _deadline) {
      // Under the lock, so the worker can no longer post: nothing arrives late.
      _inbox->cancellation.Cancel();
    }
  }
  if (!outcome) {
    // Without an outcome, an unset cancellation means the time has not run out, so the fetch stays
    // pending for the next Input phase.
    if (!_inbox->cancellation.cancelled()) return;
    outcome = FetchOutcome{false, nullptr,
                           fmt::format("no answer from {} within {:g} s",
                                       DescribeSource(_settings.source), _settings.timeoutSeconds)};
  }
  Complete(std::move(*outcome));
}

void RemoteConfigService::Complete(FetchOutcome outcome) {
  // Cleared before the handlers run, so one of them can start the next fetch from FetchCompleted.
  _fetching = false;
  const RemoteConfigCache cache(DataFolder::Path() / _settings.cacheFileName,
                                _settings.maxDocumentBytes);
  std::string problem;
  FetchResult result;
  if (outcome.fetched) {
    result.origin = ConfigOrigin::Remote;
    _config.Replace(std::move(outcome.document));
    // Stores from `_config` because the outcome's document has been moved into it.
    if (!cache.Store(_environmentId, _config.document(), problem)) {
      Log::Warning("Remote configuration: " + problem +
                   "; the fetched values apply to this run only");
    }
  } else {
    result.failure = std::move(outcome.failure);
    std::optional<nlohmann::json> cached = cache.Load(_environmentId, problem);
    if (cached) {
      result.origin = ConfigOrigin::Cached;
      // Moving the document out leaves `cached` engaged, so the warning below still names the
      // right fallback.
      _config.Replace(std::move(*cached));
    }
    Log::Warning("Remote configuration: fetch failed: " + result.failure +
                 (cached ? "; using values cached by an earlier run" : "; using defaults") +
                 (problem.empty() ? "" : " (" + problem + ")"));
  }
  FetchCompleted.Raise(result);
}

}  // namespace platform
