#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

namespace tweentest {

/// An engine stepped at a fixed delta and a journal that callbacks write to.
class TweenFixture : public ::testing::Test {
 protected:
  void Frames(int count, float delta = 0.1f) { engine.RunFrames(count, delta); }
  std::function<void()> Note(std::string text) {
    return [this, text] { journal.push_back(text); };
  }
  platform::tween::TweenSystem& system() { return platform::tween::TweenSystem::Get(); }

  platform::Engine engine;
  std::vector<std::string> journal;
};

}  // namespace tweentest
