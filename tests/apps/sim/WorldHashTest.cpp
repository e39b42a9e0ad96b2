// The world digest follows every pose, the active flags, the money and the rank levels,
// and comes back with the state.
#include <gtest/gtest.h>

#include "apps/sim/WorldHash.h"
#include "framework/core/CoreManager.h"
#include "framework/rank/Rank.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"

namespace sim {
namespace {

TEST(WorldHash, ChangesWithTheStateAndReturnsWithIt) {
  platform::Prefs::Use(nullptr);
  platform::CaptureLog log;
  platform::Engine engine;
  platform::SceneObject* holder = platform::SceneObject::Create("Core");
  // The holder is inactive while the component is added, so that autoStart is already off when the
  // manager wakes.
  holder->SetActive(false);
  holder->AddComponent<Managers::CoreManager>()->autoStart = false;
  holder->SetActive(true);
  auto* core = Managers::CoreManager::Instance();
  Rank* rank = platform::SceneObject::Create("Rank")->AddComponent<Rank>();
  rank->guid = "speed";
  platform::SceneObject* body = platform::SceneObject::Create("Body");
  // Taken once all the objects exist, because each later check compares with this one value.
  const std::uint64_t start = HashWorldState();
  EXPECT_EQ(HashWorldState(), start);

  // Each undo must restore the state exactly, since the next change starts from it; the second
  // check shows that the digest depends on the state and not on how it was reached.
  const auto changes = [&](const char* what, auto change, auto undo) {
    change();
    EXPECT_NE(HashWorldState(), start) << what;
    undo();
    EXPECT_EQ(HashWorldState(), start) << what;
  };
  changes(
      "position",
      [&] {
        // A tiny move on one axis, so a digest that rounded poses coarsely would fail here.
        body->transform()->position({0, 0, 1e-4f});
      },
      [&] {
        body->transform()->position({0, 0, 0});
      });
  changes(
      "scale",
      [&] {
        body->transform()->localScale({1, 2, 1});
      },
      [&] {
        body->transform()->localScale({1, 1, 1});
      });
  changes(
      "active flag", [&] { body->SetActive(false); }, [&] { body->SetActive(true); });
  changes(
      "money", [&] { core->EarnMoney(1); }, [&] { core->EarnMoney(-1); });
  changes(
      "rank level", [&] { rank->Level(3); }, [&] { rank->Level(0); });
  // Leading zeros are kept: 64 bits always give 16 hex digits.
  EXPECT_EQ(HashText(0x1234), "0000000000001234");
}

}  // namespace
}  // namespace sim
