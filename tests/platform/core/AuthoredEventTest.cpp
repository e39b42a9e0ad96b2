/*
 * Checks that an event reaches operations by their registered names. A small component records the
 * calls it gets, and its registration ties those names to its methods. A binding holds a target,
 * an operation name and an argument that may be left empty; Invoke runs the bindings and then the
 * listeners added in code. The tests create an Engine before their scene objects.
 */
#include <gtest/gtest.h>

#include "platform/core/AuthoredEvent.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/reflect/Reflect.h"

namespace coretest {
class Lamp : public platform::Component {
  PLATFORM_OBJECT(Lamp)
 public:
  void TurnOn() { ++ons; }
  enum class Mode { Dim, Bright };
  void SetLevel(int level) { levels.push_back(level); }
  void SetMode(Mode value) { mode = value; }
  void Aim(platform::Vec2 at) { aim = at; }
  Mode mode = Mode::Dim;
  platform::Vec2 aim{0};
  int ons = 0;
  std::vector<int> levels;
};
}  // namespace coretest

using namespace platform;
using coretest::Lamp;

PLATFORM_REGISTER_TYPE(coretest::Lamp, "coretest::Lamp") {
  type.Base<Component>()
      .Operation("TurnOn", &Lamp::TurnOn)
      .Operation("SetLevel", &Lamp::SetLevel)
      .Operation("SetMode", &Lamp::SetMode)
      .Operation("Aim", &Lamp::Aim);
}

namespace {

TEST(AuthoredEvent, CallsBoundOperationsOfLiveTargetsThenListeners) {
  Engine engine;
  SceneObject* object = SceneObject::Create("L");
  auto* lamp = object->AddComponent<Lamp>();
  AuthoredEvent<int> event;
  event.bindings().push_back({lamp, "TurnOn", {}});
  event.bindings().push_back({lamp, "SetLevel", {}});  // passes the event's argument
  event.bindings().push_back({lamp, "SetLevel", 7});   // fixed argument
  event.bindings().push_back({object, "SetActive", false});
  std::vector<int> heard;
  event.AddListener([&](int v) { heard.push_back(v); });

  event.Invoke(3);
  EXPECT_EQ(lamp->ons, 1);
  // The empty argument lets the event's 3 through, while the fixed 7 takes its place in the next
  // binding.
  EXPECT_EQ(lamp->levels, (std::vector<int>{3, 7}));
  EXPECT_FALSE(object->activeSelf());
  EXPECT_EQ(heard, (std::vector<int>{3}));

  // The lamp goes with its object, so its pointer must not be read from here on; only the
  // listener's record is checked.
  Object::DestroyImmediate(object);
  event.Invoke(4);  // dead targets are skipped
  EXPECT_EQ(heard, (std::vector<int>{3, 4}));
}

TEST(AuthoredEvent, EnumerationsTravelAsIntAndVectorsAsThemselves) {
  Engine engine;
  auto* lamp = SceneObject::Create("L")->AddComponent<Lamp>();
  AuthoredEvent<Vec2> event;
  // Stands for Bright, since Dim is 0.
  event.bindings().push_back({lamp, "SetMode", 1});
  event.bindings().push_back({lamp, "Aim", {}});
  event.Invoke(Vec2(2, 3));
  EXPECT_EQ(lamp->mode, Lamp::Mode::Bright);
  EXPECT_EQ(lamp->aim, Vec2(2, 3));
}

TEST(AuthoredEvent, UnknownOperationsAndArgumentsThatDoNotFitAreReported) {
  Engine engine;
  CaptureLog log;
  auto* lamp = SceneObject::Create("L")->AddComponent<Lamp>();
  AuthoredEvent<> event;
  event.bindings().push_back({lamp, "Explode", {}});
  // Text does not convert to the int parameter, so the call is left out and levels stays empty.
  // That this error appears at all shows the unknown operation before it did not stop the event.
  event.bindings().push_back({lamp, "SetLevel", std::string("high")});
  event.Invoke();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Authored event: Lamp has no operation Explode"));
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "Authored event: the argument does not fit Lamp.SetLevel"));
  EXPECT_TRUE(lamp->levels.empty());
}

}  // namespace
