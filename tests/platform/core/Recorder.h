#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/Reflect.h"

namespace coretest {

/// The journal every recording component writes to: "<name>.<Hook>".
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

/// Records every lifecycle hook, tagged with its scene object's name.
class Recorder : public platform::Component {
 public:
  void OnCreate() override { Note("OnCreate"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) { Journal().push_back(sceneObject()->name() + "." + hook); }
};

/// Overrides no per-frame hook.
class Idle : public platform::Component {};

/// Counts updates only.
class Counter : public platform::Component {
 public:
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedUpdates; }
  int updates = 0;
  int fixedUpdates = 0;
};

}  // namespace coretest
