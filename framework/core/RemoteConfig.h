#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/IStats.h"
#include "framework/core/Singleton.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Routine.h"
#include "platform/math/Types.h"
#include "platform/reflect/Reflect.h"
#include "platform/services/RemoteConfigService.h"

/// The boot scene's working component and, for the rest of the run, the typed read
/// access to remote values. At start it fetches the remote settings; when the fetch
/// completes (fresh, cached or defaults) it may load the main scene additively and,
/// once the minimum wait since its start is over and the load is done, unload the boot
/// scene. It moves itself to the kept area, so it survives that change. The getters
/// answer from whatever the service holds, ready or not.
class RemoteConfig final : public Managers::Singleton<RemoteConfig>,
                           public Core::Interfaces::IStats {
  PLATFORM_OBJECT(RemoteConfig)
 public:
  /// Sent with the fetch, all fields at their zero values.
  struct UserAttributes {
    PLATFORM_RECORD(UserAttributes)
    bool expansionFlag = false;
  };
  /// Sent with the fetch, all fields at their zero values.
  struct AppAttributes {
    PLATFORM_RECORD(AppAttributes)
    int level = 0;
    int score = 0;
    std::string appVersion;
  };

  /// True from the first fetch completion of this run on.
  bool isDataReady = false;
  /// When true, the fetch completion starts the main-scene load.
  bool increaseSceneOnLoad = false;
  /// When true, the main scene is the last of the build list instead of mainSceneIndex.
  bool mainSceneIsLast = false;
  int mainSceneIndex = 1;
  /// Seconds of game time between this component's start and the boot-scene unload.
  float minimumWaitDuration = 4.5f;
  /// Enables this component's statistics text.
  bool showDebugLogs = false;

  /// Whether the application configuration holds `key`.
  bool HasKey(std::string_view key) const;
  /// Typed reads; an absent key logs "Key not found: <key>" and gives `defaultValue`.
  float GetFloat(std::string_view key, float defaultValue) const;
  int GetInt(std::string_view key, int defaultValue) const;
  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  bool GetBool(std::string_view key, bool defaultValue) const;
  /// The value read as a JSON object {"x", "y", "z"} (missing members read 0); a value
  /// that is not one logs "Vector data is not valid: <key>" and gives `defaultValue`.
  platform::Vec3 GetVector3(std::string_view key, platform::Vec3 defaultValue) const;

  /// Nothing when showDebugLogs is off; a red notice until ready; else "key: value" lines.
  std::optional<std::string_view> GetStats() override;

  void Start() override;
  void OnApplicationQuit() override;

 private:
  void ApplyRemoteSettings(const platform::FetchResult& result);
  platform::Routine LoadMainScene();
  bool Present(std::string_view key) const;

  float _bornTime = 0;
  platform::Connection _fetchConnection;
  std::string _statsText;
};
