/*
 * Builds the row of cubes at start and extends it when the count variable announces a change. The
 * boxes find this controller through its singleton and pull speed and income from it, so nothing
 * is pushed to them.
 */
#include "framework/rank/BoxController.h"

#include "framework/rank/Box.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

PLATFORM_REGISTER_TYPE(BoxController, "BoxController") {
  using namespace platform::reflect;
  type.Base<platform::Component>()
      .Field("gap", &BoxController::gap, kPublicAuthored)
      .Field("speed", &BoxController::speed, kPublicAuthored)
      .Field("income", &BoxController::income, kPublicAuthored)
      .Field("count", &BoxController::count, kPublicAuthored)
      .Field("_spawnedBoxes", &BoxController::_spawnedBoxes, kPrivate)
      .Operation("SpawnBox", &BoxController::SpawnBox);
}

void BoxController::Start() {
  _spawnedBoxes.clear();
  // Without a count there are neither initial boxes nor a subscription; SpawnBox can still be
  // called directly.
  if (!count) {
    platform::Log::Error("BoxController has no count variable");
    return;
  }
  const int boxes = count->GetCurrentVariable();
  for (int i = 0; i < boxes; ++i) SpawnBox();
  // Subscribing after the loop means only changes made after the initial row is built add a box.
  Subscribe(count->VariableChanged, [this](int newCount) { OnCountChanged(newCount); });
}

void BoxController::SpawnBox() {
  platform::SceneObject* cube = platform::SceneObject::Create("Box");
  cube->AddComponent<platform::MeshFilter>()->mesh =
      platform::Mesh::Primitive(platform::PrimitiveType::Cube);
  cube->AddComponent<platform::MeshRenderer>();
  cube->AddComponent<platform::BoxCollider>();
  _spawnedBoxes.emplace_back(cube->AddComponent<Samples::Demo::Box>());
  // The new box is already in the list, hence the minus one: with a gap of 1.5 the third box sits
  // at x = 3. Adding it to the list must stay ahead of this line.
  const float x = gap * static_cast<float>(_spawnedBoxes.size() - 1);
  cube->transform()->position(platform::Vec3(x, 0.0f, 0.0f));
}
