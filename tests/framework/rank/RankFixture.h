#pragma once
// A fresh engine with an empty memory preference store and a captured log, plus
// helpers to make ranks and to set fields that only content files may write.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/rank/Rank.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/reflect/TypeInfo.h"

namespace rank_test {

/// Writes `value` into the reflected field `field` of `object` (authored-only fields).
template <class V>
void SetField(platform::Object& object, std::string_view field, V value) {
  const platform::reflect::FieldInfo* info = object.Type().FindField(field);
  ASSERT_NE(info, nullptr) << field;
  V* slot = info->Get<V>(static_cast<platform::Object*>(&object));
  ASSERT_NE(slot, nullptr) << field;
  *slot = std::move(value);
}

class RankTest : public ::testing::Test {
 protected:
  RankTest() { platform::Prefs::Use(nullptr); }

  template <class T>
  T* Make(const char* name = "Holder") {
    return platform::SceneObject::Create(name)->AddComponent<T>();
  }

  /// A rank with `guid` and the price curve `seeds` x `powerFactor`.
  Rank* MakeRank(std::string guid, std::vector<float> seeds = {10, 20}, float powerFactor = 1.15f) {
    Rank* rank = Make<Rank>("Rank");
    rank->guid = std::move(guid);
    rank->price.seedValues = std::move(seeds);
    rank->price.powerFactor = powerFactor;
    return rank;
  }

  void Frames(int count, float delta = 1.0f / 60.0f) { engine->RunFrames(count, delta); }

  platform::CaptureLog log;
  std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>();
};

}  // namespace rank_test
