/*
 * Fetches the remote settings at boot, hands out their values by type and can lead from the boot
 * scene to the main scene. Start subscribes to the service and requests the fetch; its completion
 * marks the data ready and, if so configured, starts the routine that loads the main scene and
 * unloads the boot scene. The getters keep no copy of the values: they ask the service's
 * configuration on each call, so what they return can change once a fetch completes.
 */
#include "framework/core/RemoteConfig.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "framework/core/HarborSettings.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/reflect/JsonText.h"

PLATFORM_REGISTER_TYPE(RemoteConfig::UserAttributes, "RemoteConfig::UserAttributes") {
  type.Field("expansionFlag", &RemoteConfig::UserAttributes::expansionFlag);
}

PLATFORM_REGISTER_TYPE(RemoteConfig::AppAttributes, "RemoteConfig::AppAttributes") {
  type.Field("level", &RemoteConfig::AppAttributes::level)
      .Field("score", &RemoteConfig::AppAttributes::score)
      .Field("appVersion", &RemoteConfig::AppAttributes::appVersion);
}

PLATFORM_REGISTER_TYPE(RemoteConfig, "RemoteConfig") {
  using namespace platform::reflect;
  type.Base<platform::Component>()
      .Field("isDataReady", &RemoteConfig::isDataReady, kPublic)
      .Field("increaseSceneOnLoad", &RemoteConfig::increaseSceneOnLoad, kAuthored)
      .Field("mainSceneIsLast", &RemoteConfig::mainSceneIsLast, kAuthored)
      .Field("mainSceneIndex", &RemoteConfig::mainSceneIndex, kAuthored)
      .Field("minimumWaitDuration", &RemoteConfig::minimumWaitDuration, kAuthored)
      .Field("showDebugLogs", &RemoteConfig::showDebugLogs, kPublicAuthored)
      .Field("_bornTime", &RemoteConfig::_bornTime, kPrivate);
}

namespace {
const platform::AppConfig& Config() {
  return platform::RemoteConfigService::Get().appConfig();
}
}  // namespace

bool RemoteConfig::HasKey(std::string_view key) const {
  return Config().HasKey(key);
}

// Shared check of the typed getters, which puts the missing-key warning in one place. HasKey asks
// the same question without logging, for callers to whom an absent key is normal.
bool RemoteConfig::Present(std::string_view key) const {
  if (Config().HasKey(key)) return true;
  platform::Log::Warning("Key not found: " + std::string(key));
  return false;
}

float RemoteConfig::GetFloat(std::string_view key, float defaultValue) const {
  return Present(key) ? Config().GetFloat(key, defaultValue) : defaultValue;
}

int RemoteConfig::GetInt(std::string_view key, int defaultValue) const {
  return Present(key) ? Config().GetInt(key, 0) : defaultValue;
}

std::string RemoteConfig::GetString(std::string_view key, std::string_view defaultValue) const {
  return Present(key) ? Config().GetString(key, "") : std::string(defaultValue);
}

bool RemoteConfig::GetBool(std::string_view key, bool defaultValue) const {
  return Present(key) ? Config().GetBool(key, false) : defaultValue;
}

platform::Vec3 RemoteConfig::GetVector3(std::string_view key, platform::Vec3 defaultValue) const {
  if (!Present(key)) return defaultValue;
  std::string problem;
  // Text that does not parse becomes a null value, so it ends in the same error as a value that is
  // no object.
  const nlohmann::json value =
      platform::reflect::ParseJson(Config().GetJson(key, ""), problem).value_or(nlohmann::json());
  platform::Vec3 result{0, 0, 0};
  bool valid = value.is_object();
  const char* axes[] = {"x", "y", "z"};
  for (int axis = 0; valid && axis < 3; ++axis) {
    const auto member = value.find(axes[axis]);
    // A missing axis keeps 0 and does not take the default's component: {"x": 1, "z": 3} gives (1,
    // 0, 3).
    if (member == value.end()) continue;
    if (member->is_number()) {
      result[axis] = member->get<float>();
    } else {
      // One axis that is not a number, such as {"x": "1"}, rejects the whole vector, including
      // axes already read.
      valid = false;
    }
  }
  if (!valid) {
    platform::Log::Error("Vector data is not valid: " + std::string(key));
    return defaultValue;
  }
  return result;
}

std::optional<std::string_view> RemoteConfig::GetStats() {
  if (!showDebugLogs) return std::nullopt;
  if (!isDataReady) return "<color=#FF0000> Remote config is not ready! </color>";
  // The text is built in a member because the returned view must outlive this call; the next call
  // overwrites it.
  std::string& text = _statsText;
  text.clear();
  for (const std::string& key : Config().GetKeys()) {
    std::string value;
    if (const auto json = Config().GetValue(key)) {
      // Strings are taken as they are, since dump would put quotes around them and escape their
      // characters.
      value = json->is_string() ? json->get<std::string>() : json->dump();
    }
    text += key + ": " + value + "\n";
  }
  return text;
}

void RemoteConfig::Start() {
  // The build list counts from zero: with 3 scenes the last one is index 2. This overwrites the
  // authored index.
  if (mainSceneIsLast) mainSceneIndex = platform::SceneManager::sceneCountInBuildSettings() - 1;
  platform::RemoteConfigService& service = platform::RemoteConfigService::Get();
  // Subscribed before the fetch is requested, so its completion cannot be missed. The environment,
  // too, has to be set before FetchConfigs.
  _fetchConnection = Subscribe(service.FetchCompleted, [this](const platform::FetchResult& result) {
    ApplyRemoteSettings(result);
  });
  if (HarborSettings* settings = platform::Resources::Load<HarborSettings>("HarborSettings")) {
    service.SetEnvironmentID(settings->remoteConfigEnvironmentID);
  } else {
    // Boot goes on (the lookup reported why): the fetch asks for the default environment.
    service.SetEnvironmentID("");
  }
  service.FetchConfigs(UserAttributes{}, AppAttributes{});
  _bornTime = platform::Time::time();
  // Detached from its parent first, so that keeping this object does not depend on a parent that
  // belongs to the boot scene.
  transform()->SetParent(nullptr, true);
  platform::Engine::Current().KeepAcrossLoads(*sceneObject());
}

void RemoteConfig::OnApplicationQuit() {
  // A fetch that completes during shutdown then no longer starts a scene load.
  _fetchConnection.Disconnect();
}

void RemoteConfig::ApplyRemoteSettings(const platform::FetchResult& result) {
  // The origin only selects the log line. Cached and default values count as ready too, so boot
  // goes on without a fresh fetch.
  switch (static_cast<int>(result.origin)) {
    case 2:
      platform::Log::Info("New settings loaded this session; update values accordingly.");
      break;
    case 1:
      platform::Log::Info(
          "No settings loaded this session; using cached values from a previous session.");
      break;
    case 0:
      platform::Log::Info("No settings loaded this session; using default values.");
      break;
    default:
      break;
  }
  isDataReady = true;
  // Runs for each completed fetch, so with increaseSceneOnLoad on, each completion starts a load
  // of its own.
  if (increaseSceneOnLoad) StartRoutine(LoadMainScene());
}

platform::Routine RemoteConfig::LoadMainScene() {
  // The boot scene's index is noted before the load begins, while that scene is still the active
  // one.
  platform::Scene* boot = platform::SceneManager::GetActiveScene();
  const int bootIndex = boot ? boot->buildIndex() : -1;
  // The load runs during the minimum wait, so the longer of the two decides. With a wait of 4.5 s,
  // a load done after 3 s leads to the unload at 4.5 s, and one done after 6 s to the unload at 6
  // s.
  const std::shared_ptr<platform::AsyncOperation> load =
      platform::SceneManager::LoadSceneAsync(mainSceneIndex, platform::LoadSceneMode::Additive);
  while (minimumWaitDuration > platform::Time::time() - _bornTime) co_await platform::NextFrame();
  while (!load->isDone()) co_await platform::NextFrame();
  // A main scene that did not load was reported by the load; the boot scene stays.
  if (load->failed()) co_return;
  // Reached only with the main scene loaded, so there is a scene to go on with. This routine
  // outlives the unload because Start moved its object to the kept area.
  platform::SceneManager::UnloadSceneAsync(bootIndex);
}
