#pragma once
// The UI fixture's engine, store, log and managers (gameplay not started), plus recorded
// haptics and analytics, the four upgrade ranks
// with an upgrade manager bound to them, and builders of peg kinds and pegs as the
// shipped templates lay them out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/ActionManager.h"
#include "framework/core/CoreManager.h"
#include "framework/core/GameManager.h"
#include "framework/rank/Rank.h"
#include "game/gameplay/Peg.h"
#include "game/gameplay/PegCutParams.h"
#include "game/gameplay/PegData.h"
#include "game/gameplay/PegHead.h"
#include "game/gameplay/UpgradeManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/TouchInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/rope/RopeCollider.h"
#include "platform/services/EventLog.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Graphic.h"
#include "tests/framework/ui/UiFixture.h"

namespace game_test {

class GameTest : public ui_test::UiTest {
 protected:
  GameTest() {
    platform::Haptics::Use(haptics);
    platform::EventLog::Use(events);
    income = MakeRank("income", "Income");
    speed = MakeRank("speed", "Speed");
    strength = MakeRank("strength", "Chain Strength");
    length = MakeRank("length", "Chain Length");
    upgrades = Make<Game::UpgradeManager>("Upgrades");
    upgrades->income = income;
    upgrades->speed = speed;
    upgrades->chainStrength = strength;
    upgrades->chainLength = length;
  }
  ~GameTest() override {
    engine.reset();
    platform::EventLog::Use(nullptr);
  }

  Rank* MakeRank(std::string guid, std::string name, std::vector<float> prices = {10, 20, 40}) {
    Rank* rank = Make<Rank>("Rank");
    rank->guid = std::move(guid);
    rank->name = std::move(name);
    rank->price.seedValues = std::move(prices);
    return rank;
  }

  /// A peg kind with a head template (sphere, rope collider, PegHead) and a look-alike.
  Game::PegData* MakeKind(int requirement, float moneyValue = 1) {
    auto kind = std::make_unique<Game::PegData>();
    kind->name("Kind " + std::to_string(requirement));
    kind->minChainStrengthRankLevel = requirement;
    kind->moneyValue = moneyValue;
    kind->unlockedLabel = "Kind " + std::to_string(requirement) + " unlocked";
    platform::SceneObject* head = platform::SceneObject::CreateUnborn("Head");
    head->transform()->localPosition(platform::Vec3(0, 0.6f, 0));
    head->AddComponent<platform::SphereCollider>()->radius(0.2f);
    head->AddComponent<platform::RopeCollider>();
    head->AddComponent<Game::PegHead>();
    kind->headPrefab = head;
    platform::SceneObject* look = platform::SceneObject::CreateUnborn("Look-alike");
    look->tag("PegStatic");
    kind->staticPrefab = look;
    kinds.push_back(std::move(kind));
    return kinds.back().get();
  }

  /// A peg of `kind` at `foot`: base, jointed stem tagged "Peg", static parent, lock
  /// icon and level text, with the shared cut parameters and a pickup template.
  Game::Peg* MakePeg(Game::PegData* kind, platform::Vec3 foot = platform::Vec3(0.0f)) {
    using namespace platform;
    SceneObject* root = SceneObject::Create("Peg");
    root->SetActive(false);
    root->transform()->position(foot);
    SceneObject* base = Child("Base", root);
    SceneObject* stem = Child("Stem", root);
    stem->tag("Peg");
    stem->transform()->localPosition(Vec3(0, 0.5f, 0));
    stem->AddComponent<BoxCollider>()->size(Vec3(0.2f, 1, 0.2f));
    stem->AddComponent<RigidBody>();
    auto* joint = stem->AddComponent<ConfigurableJoint>();
    joint->anchor(Vec3(0, -0.5f, 0));
    joint->xMotion(JointMotion::Locked);
    joint->yMotion(JointMotion::Locked);
    joint->zMotion(JointMotion::Locked);
    joint->angularYMotion(JointMotion::Locked);
    SceneObject* staticParent = Child("Static", root);
    SceneObject* lock = Child("Lock", root);
    SceneObject* label = Child("Level", root);
    Game::Peg* peg = root->AddComponent<Game::Peg>();
    peg->data = kind;
    peg->cutParams = cutParams.get();
    peg->baseParent = base->transform();
    peg->headJoint = joint;
    peg->staticParent = staticParent->transform();
    peg->lockIcon = lock->transform();
    peg->levelText = label->AddComponent<Text>();
    peg->moneyPrefab = pickup;
    root->SetActive(true);
    return peg;
  }

  platform::SceneObject* Child(const char* name, platform::SceneObject* parent) {
    platform::SceneObject* child = platform::SceneObject::Create(name);
    child->transform()->SetParent(parent->transform(), false);
    return child;
  }

  /// Runs frames until `seconds` of game time have passed (at least one frame).
  void Seconds(float seconds, float delta = 1.0f / 60.0f) {
    Frames(std::max(1, static_cast<int>(seconds / delta + 0.5f)), delta);
  }

  /// Replaces the input source with `script` (times in unscaled seconds from now).
  void Script(platform::ScriptedInput script) {
    platform::InputSystem::Get().SetSource(
        std::make_unique<platform::ScriptedInput>(std::move(script)));
  }

  std::shared_ptr<platform::HapticRecorder> haptics = std::make_shared<platform::HapticRecorder>();
  std::shared_ptr<platform::RecordingEventSink> events =
      std::make_shared<platform::RecordingEventSink>();
  Rank* income = nullptr;
  Rank* speed = nullptr;
  Rank* strength = nullptr;
  Rank* length = nullptr;
  Game::UpgradeManager* upgrades = nullptr;
  std::unique_ptr<Game::PegCutParams> cutParams = std::make_unique<Game::PegCutParams>();
  platform::SceneObject* pickup = platform::SceneObject::CreateUnborn("Pickup");
  std::vector<std::unique_ptr<Game::PegData>> kinds;
};

}  // namespace game_test
