// Runtime presets: which members a copy of settings takes (properties through their
// setters, the shared-resource redirection, marks, failures, public fields, base
// classes), the exact-type rule, the preset's operations and a joint's settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/gameplay/ComponentExtensions.h"
#include "game/gameplay/GameObjectExtensions.h"
#include "game/gameplay/PegHead.h"
#include "game/gameplay/Preset.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "tests/support/TempFolder.h"

namespace {

/// Settings in every form a copy treats differently. `material()` stands for a getter
/// that hands out a private copy of a shared resource: it counts the copies it made.
class Tuned : public platform::Component {
  PLATFORM_OBJECT(Tuned)
 public:
  float stiffness() const { return _stiffness; }
  void stiffness(float value) {
    _stiffness = value;
    ++stiffnessWrites;
  }
  platform::Material* sharedMaterial() const { return _material.Get(); }
  void sharedMaterial(platform::Material* value) { _material = value; }
  // Returns the same pointer as sharedMaterial(), so the pointer alone cannot show which getter a
  // copy used. The counter does.
  platform::Material* material() const {
    ++copiesMade;
    return _material.Get();
  }
  void material(platform::Material* value) { _material = value; }
  int legacy() const { return _legacy; }
  void legacy(int value) { _legacy = value; }
  int hidden() const { return _hidden; }
  void hidden(int value) { _hidden = value; }
  // Has no setter and is registered with a getter alone, so a copy has nowhere to write it and
  // must pass over it.
  int derived() const { return _stiffness > 0 ? 1 : 0; }
  // The setter exists to make the property writable. Without it a copy could skip the property and
  // never reach the throwing getter.
  int broken() const { throw std::runtime_error("cannot be read now"); }
  void broken(int) {}

  /// A public field: copied as it is.
  std::string label = "default";
  // Tells a copy that goes through the setter from one that writes the field directly.
  int stiffnessWrites = 0;
  // Mutable because the const getter material() increments it.
  mutable int copiesMade = 0;

 private:
  float _stiffness = 1;
  platform::Ref<platform::Material> _material;
  int _legacy = 0;
  int _hidden = 0;
  /// Authored but private: not part of a copy.
  int _secret = 0;

 public:
  // These accessors let the tests set and read the private field. They are not registered, so a
  // copy cannot reach the value through them.
  int secret() const { return _secret; }
  void secret(int value) { _secret = value; }
};

/// A derived type: its own property, and the base's members only on request.
class TunedMore final : public Tuned {
  PLATFORM_OBJECT(TunedMore)
 public:
  int extra() const { return _extra; }
  void extra(int value) { _extra = value; }

 private:
  int _extra = 0;
};

}  // namespace

// The registered name is what presets report and compare in the tests, and it differs from the C++
// scope, which is an unnamed namespace. Registration has to name a member for a copy to see it, so
// a setting added to Tuned needs an entry here as well.
PLATFORM_REGISTER_TYPE(Tuned, "PresetTest::Tuned") {
  using platform::reflect::kAuthored;
  using platform::reflect::kHiddenFromEditor;
  using platform::reflect::kObsolete;
  // "broken" stands ahead of the other properties. If members are visited in this order, a copy
  // that gave up at the exception would leave stiffness at its default and fail the first copy
  // test.
  type.Base<platform::Component>()
      .Field("label", &Tuned::label)
      .Field("_secret", &Tuned::_secret, kAuthored)
      .Property("broken", &Tuned::broken, &Tuned::broken)
      .Property("stiffness", &Tuned::stiffness, &Tuned::stiffness)
      .Property("material", &Tuned::material, &Tuned::material)
      .Property("sharedMaterial", &Tuned::sharedMaterial, &Tuned::sharedMaterial)
      .Property("legacy", &Tuned::legacy, &Tuned::legacy, kObsolete)
      .Property("hidden", &Tuned::hidden, &Tuned::hidden, kHiddenFromEditor)
      .Property("derived", &Tuned::derived);
}
PLATFORM_REGISTER_TYPE(TunedMore, "PresetTest::TunedMore") {
  // Only "extra" is registered here. The settings of Tuned are reached through the base link,
  // which is what the flag for base classes switches on or off.
  type.Base<Tuned>().Property("extra", &TunedMore::extra, &TunedMore::extra);
}

namespace {

using platform::SceneObject;
using RuntimePresets::ComponentExtensions;
using RuntimePresets::GameObjectExtensions;
using RuntimePresets::Preset;

class PresetTest : public ::testing::Test {
 protected:
  template <class T>
  T* Make(const char* name = "Holder") {
    // Each call creates a new object, so sources, targets and presets never share a holder, and
    // freeing one source leaves the others in place.
    return SceneObject::Create(name)->AddComponent<T>();
  }
  /// A source with every setting changed from its default.
  Tuned* Source() {
    auto* source = Make<Tuned>("Source");
    source->stiffness(7);
    source->sharedMaterial(&shared);
    source->legacy(3);
    source->hidden(4);
    source->secret(5);
    source->label = "tuned";
    // Zeroed last, so that a later check counts only the reads made by the copy under test.
    source->copiesMade = 0;
    return source;
  }
  // The preset refers to the component and takes no snapshot: UpdateFrom later changes the source
  // itself. A null source is accepted and gives a preset with nothing stored.
  Preset* PresetOf(platform::Component* source) {
    auto* preset = Make<Preset>("Preset");
    preset->TargetComponent(source);
    return preset;
  }

  // Members are built in this order and destroyed in reverse, so the log is already capturing when
  // the engine starts and still is when it shuts down.
  platform::CaptureLog log;
  std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>();
  platform::Material shared;
};

TEST_F(PresetTest, ACopyTakesWritableUnmarkedPropertiesAndPublicFields) {
  Tuned* source = Source();
  auto* target = Make<Tuned>("Target");
  // Success returns the target. A refused copy returns null, as the test of exact types shows.
  EXPECT_EQ(ComponentExtensions::TransferValuesFrom<Tuned>(*target, *source, true), target);

  EXPECT_EQ(target->stiffness(), 7);
  EXPECT_EQ(target->stiffnessWrites, 1);  // through the setter
  EXPECT_EQ(target->label, "tuned");
  // "material" is redirected: the source's shared material, and no copy made of it.
  EXPECT_EQ(target->sharedMaterial(), &shared);
  // Zero proves that the material came across without a call to material(), which would have
  // counted a copy on the source.
  EXPECT_EQ(source->copiesMade, 0);
  // Marked properties and private fields stay.
  EXPECT_EQ(target->legacy(), 0);
  EXPECT_EQ(target->hidden(), 0);
  EXPECT_EQ(target->secret(), 0);
  // The failing property is logged and the rest still copied.
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Tuned.broken: cannot be read now"));
}

TEST_F(PresetTest, BaseClassMembersAreCopiedOnlyOnRequest) {
  auto* source = Make<TunedMore>("Source");
  source->stiffness(9);
  source->extra(2);
  auto* own = Make<TunedMore>("Own only");
  auto* all = Make<TunedMore>("With bases");
  // The flag false limits the copy to what TunedMore registers itself, so stiffness keeps its
  // default of 1. With true the same call also brings over the 9 set on the source.
  ComponentExtensions::TransferValuesFrom(*own, *source, false);
  ComponentExtensions::TransferValuesFrom(*all, *source, true);
  EXPECT_EQ(own->extra(), 2);
  EXPECT_EQ(own->stiffness(), 1);
  EXPECT_EQ(all->extra(), 2);
  EXPECT_EQ(all->stiffness(), 9);
}

TEST_F(PresetTest, OnlyTheExactTypeMatches) {
  Tuned* base = Source();
  auto* derived = Make<TunedMore>("Derived");
  // A derived target is refused even with base members requested, although it has every property
  // of the source. Nothing is written before the refusal, so stiffness stays at 1.
  EXPECT_EQ(ComponentExtensions::TransferValuesFrom(*derived, *base, true), nullptr);
  EXPECT_EQ(derived->stiffness(), 1);

  Preset* preset = PresetOf(base);
  EXPECT_EQ(preset->ComponentType(), &Tuned::StaticType());
  EXPECT_EQ(preset->GetTargetFullTypeName(), "PresetTest::Tuned");
  // The short name is the registered name without the "PresetTest::" qualifier.
  EXPECT_EQ(preset->GetTargetTypeName(), "Tuned");
  EXPECT_FALSE(preset->CanBeAppliedTo(derived));
  EXPECT_FALSE(preset->CanBeAppliedTo(nullptr));
  // The argument is a platform::Object, so a whole scene object can be passed. It is not a
  // component of the stored type and is refused.
  EXPECT_FALSE(preset->CanBeAppliedTo(derived->sceneObject()));
  EXPECT_FALSE(preset->ApplyTo(derived));
  EXPECT_TRUE(preset->CanBeAppliedTo(Make<Tuned>("Same")));
}

TEST_F(PresetTest, ApplyingToAListStopsAtTheFirstRefusal) {
  Preset* preset = PresetOf(Source());
  auto* first = Make<Tuned>("First");
  auto* mismatch = Make<TunedMore>("Mismatch");
  auto* third = Make<Tuned>("Third");
  // Objects are handled in list order with no rollback: the first keeps its new 7, the mismatch
  // ends the run, and the third stays at 1. A caller that gets false may therefore have a partly
  // changed list.
  EXPECT_FALSE(preset->ApplyTo(std::vector<platform::Object*>{first, mismatch, third}));
  EXPECT_EQ(first->stiffness(), 7);
  EXPECT_EQ(third->stiffness(), 1);
  // An empty list holds nothing that could refuse, so it counts as success.
  EXPECT_TRUE(preset->ApplyTo(std::vector<platform::Object*>{}));
  EXPECT_TRUE(preset->ApplyTo(std::vector<platform::Object*>{third}));
  EXPECT_EQ(third->stiffness(), 7);
}

TEST_F(PresetTest, UpdateFromTakesTheSettingsBack) {
  Tuned* source = Source();
  Preset* preset = PresetOf(source);
  auto* tuned = Make<Tuned>("Tuned by hand");
  tuned->stiffness(12);
  // Copies in the opposite direction to ApplyTo: the 12 set by hand lands in the component the
  // preset refers to.
  EXPECT_TRUE(preset->UpdateFrom(tuned));
  EXPECT_EQ(source->stiffness(), 12);
  EXPECT_FALSE(preset->UpdateFrom(Make<TunedMore>("Other type")));
  EXPECT_FALSE(preset->UpdateFrom(nullptr));
  // With no stored component there is no type to match and nowhere to write, so even a valid
  // argument is refused.
  EXPECT_FALSE(PresetOf(nullptr)->UpdateFrom(tuned));
}

TEST_F(PresetTest, FreeDestroysOnlyASourceThatLivesInAScene) {
  Tuned* inScene = Source();
  // Refers to the holder, not the component, because Free is expected to remove the whole object.
  // The reference tests false once that object is gone.
  platform::Ref<SceneObject> holder = inScene->sceneObject();
  Preset* preset = PresetOf(inScene);
  EXPECT_TRUE(preset->Free());
  EXPECT_EQ(preset->TargetComponent(), nullptr);
  // The holder is checked after a frame, so the test does not require destruction to finish inside
  // Free.
  engine->RunFrame(0.02f);
  EXPECT_FALSE(holder);

  // A template's object is in no scene: forgotten, not destroyed.
  SceneObject* unborn = SceneObject::CreateUnborn("Template");
  auto* inTemplate = unborn->AddComponent<Tuned>();
  preset->TargetComponent(inTemplate);
  // False means that nothing was destroyed, not that the preset is unchanged: the stored component
  // is cleared in this case too.
  EXPECT_FALSE(preset->Free());
  EXPECT_EQ(preset->TargetComponent(), nullptr);
  // Gives a postponed destruction the chance to happen, so the check below would notice a template
  // destroyed by mistake.
  engine->RunFrame(0.02f);
  EXPECT_EQ(unborn->GetComponent<Tuned>(), inTemplate);

  EXPECT_FALSE(preset->Free());  // nothing stored
  EXPECT_EQ(preset->GetTargetTypeName(), "");
}

TEST_F(PresetTest, AJointPresetCarriesTheJointSettingsButNotItsBody) {
  // The source sits on an inactive object, so that it never joins the simulation.
  SceneObject* presetHolder = SceneObject::Create("Joint preset");
  presetHolder->SetActive(false);
  auto* source = presetHolder->AddComponent<platform::ConfigurableJoint>();
  source->angularXMotion(platform::JointMotion::Limited);
  source->lowAngularXLimit({-20});
  source->highAngularXLimit({35});
  source->angularXLimitSpring({400, 12});
  source->anchor(platform::Vec3(0, 0.5f, 0));
  source->enableCollision(true);

  SceneObject* stem = SceneObject::Create("Stem");
  auto* base = SceneObject::Create("Base")->AddComponent<platform::RigidBody>();
  stem->AddComponent<platform::RigidBody>();
  auto* joint = stem->AddComponent<platform::ConfigurableJoint>();
  // The source joint has no connected body. If the copy included that member, this link would be
  // overwritten and the check against base would fail.
  joint->connectedBody(base);

  Preset* preset = PresetOf(source);
  EXPECT_TRUE(preset->ApplyTo(joint));
  EXPECT_EQ(joint->angularXMotion(), platform::JointMotion::Limited);
  EXPECT_EQ(joint->lowAngularXLimit().limit, -20);
  EXPECT_EQ(joint->highAngularXLimit().limit, 35);
  EXPECT_EQ(joint->angularXLimitSpring().spring, 400);
  EXPECT_EQ(joint->angularXLimitSpring().damper, 12);
  EXPECT_EQ(joint->anchor(), platform::Vec3(0, 0.5f, 0));
  EXPECT_TRUE(joint->enableCollision());
  EXPECT_EQ(joint->connectedBody(), base);
  EXPECT_FALSE(preset->ApplyTo(stem->GetComponent<platform::RigidBody>()));
  // A property that fails during a copy is logged as a warning, so zero warnings means that no
  // joint setting failed on the way.
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0);
}

// A head's preset is bound in content: an authored event hands the preset to the head,
// which gives the stem joint it sits on the preset's settings.
TEST_F(PresetTest, AHeadTakesAJointPresetBoundInAScene) {
  platform::testutil::TempFolder content;
  std::filesystem::create_directories(content / "scenes");
  // The chain runs by id: the button event on 51 calls ApplyPreset on head 21 with preset 41,
  // whose _component is joint 31. The stem joint 11 starts with motion 2 and the preset holds 1,
  // which the checks read back as Limited, so a call that did nothing would show.
  platform::testutil::WriteBytes(content / "scenes/Head.json", R"({"objects": [
    {"id": 1, "name": "Stem", "components": [
      {"type": "platform::RigidBody"},
      {"id": 11, "type": "platform::ConfigurableJoint", "fields": {"angularXMotion": 2}}]},
    {"id": 2, "name": "Head", "parent": 1, "components": [{"id": 21, "type": "Game::PegHead"}]},
    {"id": 3, "name": "Joint Settings", "active": false, "components": [
      {"id": 31, "type": "platform::ConfigurableJoint",
       "fields": {"angularXMotion": 1, "highAngularXLimit": {"limit": 25},
                  "angularXLimitSpring": {"spring": 300, "damper": 8}}}]},
    {"id": 4, "name": "Preset", "components": [
      {"id": 41, "type": "RuntimePresets::Preset", "fields": {"_component": {"ref": 31}}}]},
    {"id": 5, "name": "Binder", "components": [{"id": 51, "type": "platform::Button", "fields": {
      "onClick": [{"target": {"ref": 21}, "operation": "ApplyPreset", "argument": {"ref": 41}}]}}]}
  ]})");
  platform::ContentRoot::Set(content.Path());
  const bool loaded = platform::SceneManager::LoadScene("scenes/Head.json") != nullptr;
  // Reset before the assertion, which can leave the test early. Otherwise the content root could
  // go on pointing at a temporary folder after this test.
  platform::ContentRoot::Set({});
  // The last log entry explains a failed load. The empty check matters because back() on an empty
  // list is undefined.
  ASSERT_TRUE(loaded) << (log.Entries().empty() ? "" : log.Entries().back().message);
  auto* joint = SceneObject::Find("Stem")->GetComponent<platform::ConfigurableJoint>();
  // Raises the event from code, so the binding is tested without simulating a click.
  SceneObject::Find("Binder")->GetComponent<platform::Button>()->onClick.Invoke();
  EXPECT_EQ(joint->angularXMotion(), platform::JointMotion::Limited);
  EXPECT_EQ(joint->highAngularXLimit().limit, 25);
  EXPECT_EQ(joint->angularXLimitSpring().damper, 8);

  // A preset of something else, or none, leaves the joint alone.
  auto* head = SceneObject::Find("Head")->GetComponent<Game::PegHead>();
  // The preset holds a Tuned, whose type does not match the joint, so the exact-type rule refuses
  // it. The check below also requires that neither this call nor the null one logs an error.
  head->ApplyPreset(PresetOf(Source()));
  head->ApplyPreset(nullptr);
  EXPECT_EQ(joint->angularXMotion(), platform::JointMotion::Limited);
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
}

TEST_F(PresetTest, GetOrCreateComponentAddsOnlyWhenMissing) {
  SceneObject* holder = SceneObject::Create("Holder");
  Tuned* made = GameObjectExtensions::GetOrCreateComponent<Tuned>(*holder);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(GameObjectExtensions::GetOrCreateComponent<Tuned>(*holder), made);
  // The overload taking a runtime type must find the same instance as the template form.
  EXPECT_EQ(GameObjectExtensions::GetOrCreateComponent(*holder, Tuned::StaticType()), made);
  // The Tuned already present does not satisfy a request for the derived type, so a second
  // component is added.
  platform::Component* more =
      GameObjectExtensions::GetOrCreateComponent(*holder, TunedMore::StaticType());
  EXPECT_NE(more, made);
  EXPECT_EQ(&more->Type(), &TunedMore::StaticType());
  EXPECT_EQ(holder->components().size(), 3u);  // the transform, a Tuned, a TunedMore
}

}  // namespace
