#pragma once
// Component and data-asset types registered for the content tests. Every hook they
// override writes a line to the journal, so tests can tell which hooks ran and when.
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AsyncOperation.h"
#include "platform/core/AuthoredEvent.h"
#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/Reflect.h"

namespace assets_test {

/// Hook calls in order: "Create Target@Peg", "Enable ...", "Start ...", "Disable ...",
/// "Destroy ...".
std::vector<std::string>& Journal();

enum class Mode { Idle = 0, Run = 1, Fly = 2 };

struct Range {
  PLATFORM_RECORD(Range)
  float min = 0;
  float max = 1;
};

/// Something to point at: counts hits from authored events.
class Target : public platform::Component {
  PLATFORM_OBJECT(Target)
 public:
  int hits = 0;
  void Hit() { ++hits; }
  void AddHits(int count) { hits += count; }

  void OnCreate() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
};

class Settings : public platform::DataAsset {
  PLATFORM_OBJECT(Settings)
 public:
  std::string environmentId;
  float volume = 1;
  platform::Ref<Settings> fallback;
};

/// A data asset of another type, for type mismatches.
class OtherAsset : public platform::DataAsset {
  PLATFORM_OBJECT(OtherAsset)
 public:
  int value = 0;
};

/// One field of each kind the content files must handle.
class Mover : public platform::Component {
  PLATFORM_OBJECT(Mover)
 public:
  float speed = 0;
  int count = 0;
  std::string label;
  platform::Ref<Target> target;
  std::vector<float> weights;
  Range range;
  Mode mode = Mode::Idle;
  platform::AuthoredEvent<> onFire;
  platform::Ref<Settings> settings;
  platform::Ref<platform::SceneObject> spawnTemplate;

  void OnCreate() override;
  void OnDestroy() override;
};

/// Watches an asynchronous operation from its update hook.
class Probe : public platform::Component {
  PLATFORM_OBJECT(Probe)
 public:
  static std::shared_ptr<platform::AsyncOperation>& Watched();
  void Update() override;
};

}  // namespace assets_test
