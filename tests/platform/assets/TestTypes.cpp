/*
 * Registers the test types under the names that content files use, such as "AssetsTest::Target",
 * with the fields and operations reachable through them. The hooks of Target and Mover pass
 * through one helper into a journal shared by the whole process, while the probe adds the state of
 * a shared operation on each update. Tests read the journal for order and clear it between steps.
 */
#include "tests/platform/assets/TestTypes.h"

using namespace assets_test;

PLATFORM_REGISTER_TYPE(Range, "AssetsTest::Range") {
  type.Field("min", &Range::min).Field("max", &Range::max);
}

PLATFORM_REGISTER_TYPE(Target, "AssetsTest::Target") {
  type.Base<platform::Component>()
      .Field("hits", &Target::hits)
      .Operation("Hit", &Target::Hit)
      .Operation("AddHits", &Target::AddHits);
}

PLATFORM_REGISTER_TYPE(Settings, "AssetsTest::Settings") {
  type.Base<platform::DataAsset>()
      .Field("environmentId", &Settings::environmentId)
      .Field("volume", &Settings::volume)
      .Field("fallback", &Settings::fallback);
}

PLATFORM_REGISTER_TYPE(OtherAsset, "AssetsTest::OtherAsset") {
  type.Base<platform::DataAsset>().Field("value", &OtherAsset::value);
}

PLATFORM_REGISTER_ENUM(Mode, "AssetsTest::Mode", {"Idle", Mode::Idle}, {"Run", Mode::Run},
                       {"Fly", Mode::Fly});

PLATFORM_REGISTER_TYPE(Mover, "AssetsTest::Mover") {
  type.Base<platform::Component>()
      .Field("speed", &Mover::speed)
      .Range(0, 100)
      .Field("count", &Mover::count)
      .Field("label", &Mover::label)
      .Field("target", &Mover::target)
      .Field("weights", &Mover::weights)
      .Field("range", &Mover::range)
      .Field("mode", &Mover::mode)
      .Field("onFire", &Mover::onFire)
      .Field("settings", &Mover::settings)
      .Field("spawnTemplate", &Mover::spawnTemplate);
}

// Has no fields to register, because the watched operation is static and set by the tests.
PLATFORM_REGISTER_TYPE(Probe, "AssetsTest::Probe") {
  type.Base<platform::Component>();
}

namespace assets_test {
namespace {

// For example, Note("Create", "Target", *this) on an object named B appends "Create Target@B".
void Note(const char* hook, const char* type, const platform::Component& component) {
  Journal().push_back(std::string(hook) + " " + type + "@" + component.sceneObject()->name());
}

}  // namespace

// Returned by reference so that tests can clear it; lines pile up until someone does.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

void Target::OnCreate() {
  Note("Create", "Target", *this);
}
void Target::OnEnable() {
  Note("Enable", "Target", *this);
}
void Target::Start() {
  Note("Start", "Target", *this);
}
void Target::OnDisable() {
  Note("Disable", "Target", *this);
}
void Target::OnDestroy() {
  Note("Destroy", "Target", *this);
}

void Mover::OnCreate() {
  Note("Create", "Mover", *this);
}
void Mover::OnDestroy() {
  Note("Destroy", "Mover", *this);
}

// Empty until a test assigns it, and then shares ownership of the operation.
std::shared_ptr<platform::AsyncOperation>& Probe::Watched() {
  static std::shared_ptr<platform::AsyncOperation> watched;
  return watched;
}

void Probe::Update() {
  // With nothing watched this writes 0, the same as for an unfinished operation.
  Journal().push_back(std::string("Update done=") + (Watched() && Watched()->isDone() ? "1" : "0"));
}

}  // namespace assets_test
