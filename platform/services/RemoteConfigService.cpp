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
  StopWorker();
}

RemoteConfigService& RemoteConfigService::Get() {
  return Engine::Current().GetSystem<RemoteConfigService>();
}

void RemoteConfigService::Configure(RemoteConfigSettings settings) {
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
  // A worker cancelled by an earlier timeout may still be winding down.
  StopWorker();

  FetchRequest request{_settings.source, _settings.apiKey, _environmentId, _settings.timeoutSeconds,
                       nlohmann::json{{"environmentId", _environmentId},
                                      {"userAttributes", userAttributes},
                                      {"appAttributes", appAttributes}}};
  _inbox = std::make_shared<Inbox>();
  _cancellation = std::make_shared<FetchCancellation>();
  _deadline = std::chrono::steady_clock::now() +
              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                  std::chrono::duration<double>(_settings.timeoutSeconds));
  _fetching = true;
  _worker =
      std::thread([request = std::move(request), inbox = _inbox, cancellation = _cancellation] {
        FetchOutcome outcome = FetchDocument(request, *cancellation);
        {
          std::lock_guard lock(inbox->mutex);
          inbox->outcome = std::move(outcome);
        }
        inbox->arrived.notify_all();
      });
}

void RemoteConfigService::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Input || !_fetching) return;
  std::optional<FetchOutcome> outcome;
  {
    std::unique_lock lock(_inbox->mutex);
    if (_settings.waitInFrame) {
      _inbox->arrived.wait_until(lock, _deadline, [&] { return _inbox->outcome.has_value(); });
    }
    outcome = std::move(_inbox->outcome);
    _inbox->outcome.reset();
  }
  if (!outcome) {
    if (std::chrono::steady_clock::now() < _deadline) return;
    // The worker is left to wind down; its late outcome lands in an inbox nobody reads.
    _cancellation->Cancel();
    outcome = FetchOutcome{false, nullptr,
                           fmt::format("no answer from {} within {:g} s",
                                       DescribeSource(_settings.source), _settings.timeoutSeconds)};
  }
  Complete(std::move(*outcome));
}

void RemoteConfigService::Complete(FetchOutcome outcome) {
  _fetching = false;
  const RemoteConfigCache cache(DataFolder::Path() / _settings.cacheFileName);
  std::string problem;
  FetchResult result;
  if (outcome.fetched) {
    result.origin = ConfigOrigin::Remote;
    _config.Replace(std::move(outcome.document));
    if (!cache.Store(_environmentId, _config.document(), problem)) {
      Log::Warning("Remote configuration: " + problem +
                   "; the fetched values apply to this run only");
    }
  } else {
    result.failure = std::move(outcome.failure);
    std::optional<nlohmann::json> cached = cache.Load(_environmentId, problem);
    if (cached) {
      result.origin = ConfigOrigin::Cached;
      _config.Replace(std::move(*cached));
    }
    Log::Warning("Remote configuration: fetch failed: " + result.failure +
                 (cached ? "; using values cached by an earlier run" : "; using defaults") +
                 (problem.empty() ? "" : " (" + problem + ")"));
  }
  FetchCompleted.Raise(result);
}

void RemoteConfigService::StopWorker() {
  if (_cancellation) _cancellation->Cancel();
  if (_worker.joinable()) _worker.join();
}

}  // namespace platform
