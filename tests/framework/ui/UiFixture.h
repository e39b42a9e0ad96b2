#pragma once
// A fresh engine and memory preference store, a captured log, the event hub, a
// touch-input component, an idle CoreManager, a GameManager and a helper that taps
// the screen through scripted input.
#include <gtest/gtest.h>

#include <memory>

#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "framework/core/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/TouchInput.h"
#include "platform/prefs/Prefs.h"

namespace ui_test {

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    platform::Prefs::Use(nullptr);
    Make<platform::TouchInput>("Touch");
    platform::SceneObject* coreHolder = platform::SceneObject::Create("Core");
    coreHolder->SetActive(false);
    core = coreHolder->AddComponent<Managers::CoreManager>();
    core->autoStart = false;
    coreHolder->SetActive(true);
    game = Make<Managers::GameManager>("Game");
  }

  template <class T>
  T* Make(const char* name = "Holder", platform::SceneObject* parent = nullptr) {
    platform::SceneObject* object = platform::SceneObject::Create(name);
    if (parent) object->transform()->SetParent(parent->transform());
    return object->AddComponent<T>();
  }

  void Frames(int count, float delta = 1.0f / 60.0f) { engine->RunFrames(count, delta); }

  /// A finger goes down at `point` in the next frame and is lifted in the one after.
  void Tap(platform::Vec2 point) {
    auto input = std::make_unique<platform::ScriptedInput>();
    const double now = platform::Time::unscaledTime();
    input->FingerDown(now, 0, point).FingerUp(now + 1.0 / 120.0, 0);
    platform::InputSystem::Get().SetSource(std::move(input));
    Frames(2);
  }

  platform::CaptureLog log;
  std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>();
  Managers::ActionManager* hub = Make<Managers::ActionManager>("Hub");
  Managers::CoreManager* core = nullptr;
  Managers::GameManager* game = nullptr;
};

}  // namespace ui_test
