/*
 * Checks that copying a scene object tree yields an independent tree, and checks the reflection
 * tables that name the fields to copy. Two types are registered with a table each, one of them
 * used as a field of the other. The copy tests build a tree under a local Engine, call
 * SceneObject::Instantiate and look at the references and values in the result. The remaining
 * tests read the tables directly and pass a record through JSON, where the registered field names
 * become the keys.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/reflect/Reflect.h"
#include "tests/platform/core/Recorder.h"

namespace coretest {

// Stays an aggregate so the tests can fill it with braces in member order, as in {2.5f, {1, 2}}.
// The default gain of 1 is what the JSON test expects when the text has no gain.
struct Tuning {
  PLATFORM_RECORD(Tuning)
  float gain = 1;
  std::vector<int> steps;
};

/// A component whose authored fields cover the kinds instantiation must copy.
class Linked : public platform::Component {
  PLATFORM_OBJECT(Linked)
 public:
  platform::Ref<Linked> partner;
  platform::Ref<platform::Transform> anchor;
  platform::Ref<platform::SceneObject> outside;
  std::vector<platform::Ref<Linked>> group;
  Tuning tuning;
  float speed = 0;
  platform::CallbackList<float> OnMoved;
  int runtimeOnly = 0;  // not registered: reset to its default in a copy
  // In the original, partner is assigned after AddComponent has run this hook, so the flag stays
  // false there. A copy can set it to true only if its fields were filled before the hook ran.
  void OnCreate() override { seenPartnerAtCreation = static_cast<bool>(partner); }
  bool seenPartnerAtCreation = false;
};

}  // namespace coretest

using namespace platform;
using coretest::Linked;

PLATFORM_REGISTER_TYPE(coretest::Tuning, "coretest::Tuning") {
  type.Field("gain", &coretest::Tuning::gain).Field("steps", &coretest::Tuning::steps);
}

PLATFORM_REGISTER_TYPE(coretest::Linked, "coretest::Linked") {
  // Base<Component>() links the parent's table, which puts "enabled" ahead of these fields when
  // they are visited. The order here is the order the table test expects, and the two members left
  // out, runtimeOnly and seenPartnerAtCreation, are not carried into a copy.
  type.Base<Component>()
      .Field("partner", &Linked::partner)
      .Field("anchor", &Linked::anchor)
      .Field("outside", &Linked::outside)
      .Field("group", &Linked::group)
      .Field("tuning", &Linked::tuning)
      .Field("speed", &Linked::speed)
      .Field("OnMoved", &Linked::OnMoved, reflect::kPublic);
}

namespace {

TEST(Instantiate, DeepCopiesATreeAndRemapsInternalReferences) {
  Engine engine;
  // Has no parent link to Root, so a reference to it leaves the tree being copied.
  SceneObject* elsewhere = SceneObject::Create("Elsewhere");
  SceneObject* root = SceneObject::Create("Root");
  SceneObject* child = SceneObject::Create("Child");
  child->transform()->SetParent(root->transform());
  child->transform()->localPosition(Vec3(0, 1, 0));
  child->tag("Peg");
  child->layer(7);
  auto* a = root->AddComponent<Linked>();
  auto* b = child->AddComponent<Linked>();
  a->partner = b;
  a->anchor = child->transform();
  a->outside = elsewhere;
  // Holds the owner itself as well as the child, so remapping is checked inside a list and for a
  // self reference.
  a->group = {a, b};
  a->tuning = {2.5f, {1, 2}};
  a->speed = 4;
  a->runtimeOnly = 9;
  b->partner = a;
  b->enabled(false);

  // The quaternion is the identity, so the copied child should stand at (5, 0, 0) + (0, 1, 0) =
  // (5, 1, 0).
  SceneObject* copy = SceneObject::Instantiate(*root, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
  ASSERT_NE(copy, root);
  auto* ca = copy->GetComponent<Linked>();
  Transform* copyChild = copy->transform()->GetChild(0);
  auto* cb = copyChild->sceneObject()->GetComponent<Linked>();
  ASSERT_TRUE(ca && cb);
  EXPECT_EQ(ca->partner.Get(), cb);
  EXPECT_EQ(cb->partner.Get(), ca);
  EXPECT_EQ(ca->anchor.Get(), copyChild);
  EXPECT_EQ(ca->outside.Get(), elsewhere) << "references out of the tree are kept";
  ASSERT_EQ(ca->group.size(), 2u);
  EXPECT_EQ(ca->group[0].Get(), ca);
  EXPECT_EQ(ca->group[1].Get(), cb);
  EXPECT_EQ(ca->tuning.gain, 2.5f);
  EXPECT_EQ(ca->tuning.steps, (std::vector<int>{1, 2}));
  EXPECT_EQ(ca->speed, 4);
  // The original holds 9, so 0 shows that the copy was built from defaults and then given its
  // registered fields.
  EXPECT_EQ(ca->runtimeOnly, 0);
  EXPECT_FALSE(cb->enabled());
  EXPECT_TRUE(ca->seenPartnerAtCreation) << "fields are in place before creation hooks";
  EXPECT_EQ(copyChild->sceneObject()->tag(), "Peg");
  EXPECT_EQ(copyChild->sceneObject()->layer(), 7);
  EXPECT_TRUE(glm::length(copyChild->position() - Vec3(5, 1, 0)) < 1e-5f);
  EXPECT_EQ(a->partner.Get(), b) << "the original is untouched";
}

TEST(Instantiate, ReflectionTablesListFieldsInDeclarationOrderWithKinds) {
  const reflect::TypeInfo& type = Linked::StaticType();
  EXPECT_EQ(type.qualifiedName, "coretest::Linked");
  EXPECT_EQ(type.name, "Linked");
  EXPECT_EQ(type.base, &reflect::TypeStorage<Component>());
  std::vector<std::string> names;
  std::vector<reflect::FieldKind> kinds;
  type.ForEachField([&](const reflect::FieldInfo& field) {
    names.push_back(field.name);
    kinds.push_back(field.kind);
  });
  EXPECT_EQ(names, (std::vector<std::string>{"enabled", "partner", "anchor", "outside", "group",
                                             "tuning", "speed", "OnMoved"}));
  // Both lists are filled in step, so an index into names fits kinds too: counting "enabled" as 0,
  // "group" is 4 and "tuning" is 5.
  EXPECT_EQ(kinds[4], reflect::FieldKind::List);
  EXPECT_EQ(kinds[5], reflect::FieldKind::Record);
  const reflect::FieldInfo* moved = type.FindField("OnMoved");
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->kind, reflect::FieldKind::CallbackList);
  EXPECT_TRUE(moved->hasPayload);
  // The payload kind comes from the float in CallbackList<float>.
  EXPECT_EQ(moved->payloadKind, reflect::FieldKind::Float);
  EXPECT_FALSE(moved->serialized());
  // The lookup succeeds with the short name, without the namespace.
  EXPECT_EQ(reflect::Registry::Get().Find("Linked"), &type);
  EXPECT_TRUE(type.hookMask == 0) << "OnCreate is not a per-frame hook";
}

TEST(Instantiate, RecordsRoundTripThroughJson) {
  coretest::Tuning tuning{3.0f, {4, 5}};
  const reflect::Json json = reflect::WriteRecord(coretest::Tuning::StaticType(), &tuning);
  EXPECT_EQ(json.dump(), R"({"gain":3.0,"steps":[4,5]})");
  coretest::Tuning read;
  reflect::RecordReadContext context;
  EXPECT_TRUE(reflect::ReadRecord(coretest::Tuning::StaticType(), &read,
                                  reflect::Json::parse(R"({"steps":[7]})"), context, ""));
  EXPECT_EQ(read.gain, 1.0f) << "fields absent from the text keep their values";
  EXPECT_EQ(read.steps, (std::vector<int>{7}));

  // A fresh context keeps the error text of this read apart from the one that succeeded.
  reflect::RecordReadContext bad;
  EXPECT_FALSE(reflect::ReadRecord(coretest::Tuning::StaticType(), &read,
                                   reflect::Json::parse(R"({"gain":"fast"})"), bad, ""));
  // The message starts with the path of the offending field, built from the empty root path passed
  // in.
  EXPECT_EQ(bad.error(), "/gain: expected a number, found a text");
}

}  // namespace

namespace {

TEST(Instantiate, AnUnregisteredComponentIsReportedAndLeftOut) {
  Engine engine;
  CaptureLog log;
  SceneObject* original = SceneObject::Create("Original");
  // Idle is added ahead of Linked, so finding Linked in the copy shows that copying goes on after
  // a component it has to leave out.
  original->AddComponent<coretest::Idle>();
  original->AddComponent<Linked>();
  SceneObject* copy = SceneObject::Instantiate(*original);
  EXPECT_EQ(copy->GetComponent<coretest::Idle>(), nullptr);
  EXPECT_NE(copy->GetComponent<Linked>(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Instantiate: a component type without a reflection table cannot be "
                           "copied: coretest::Idle on Original"));
}

}  // namespace
