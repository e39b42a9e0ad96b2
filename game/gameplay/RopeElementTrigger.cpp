#include "game/gameplay/RopeElementTrigger.h"

#include "game/gameplay/Peg.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

PLATFORM_REGISTER_TYPE(Game::RopeElementTrigger, "Game::RopeElementTrigger") {
  using Game::RopeElementTrigger;
  using platform::reflect::kPrivate;
  type.Base<platform::Component>()
      .Field("_rope", &RopeElementTrigger::_rope, kPrivate)
      .Field("_width", &RopeElementTrigger::_width, kPrivate)
      .Field("_collider", &RopeElementTrigger::_collider, kPrivate);
}

namespace Game {

namespace {
Peg* PegOf(const platform::Collider& collider) {
  const platform::SceneObject* object = collider.sceneObject();
  return object->CompareTag("Peg") ? object->GetComponentInParent<Peg>(true) : nullptr;
}
}  // namespace

void RopeElementTrigger::SetupElement(const platform::RopeElement& element, platform::Rope* rope,
                                      float width) {
  _element = element;
  _rope = rope;
  _width = width;
}

void RopeElementTrigger::Start() {
  auto* box = sceneObject()->AddComponent<platform::BoxCollider>();
  box->isTrigger(true);
  _collider = box;
}

void RopeElementTrigger::Update() {
  const platform::Rope* rope = _rope.Get();
  if (!rope) return;
  const platform::Vec3 p1 = rope->GetParticlePosition(_element.particle1);
  const platform::Vec3 p2 = rope->GetParticlePosition(_element.particle2);
  platform::Transform* own = transform();
  own->SetPositionAndRotation((p1 + p2) * 0.5f,
                              platform::LookRotation(platform::Normalize(p2 - p1)));
  own->localScale(platform::Vec3(_width, Height, platform::Distance(p1, p2)));
}

void RopeElementTrigger::OnTriggerEnter(platform::Collider& other) {
  if (Peg* peg = PegOf(other)) peg->SetNearestElement(&_element);
}

void RopeElementTrigger::OnTriggerExit(platform::Collider& other) {
  if (Peg* peg = PegOf(other)) peg->ForgetElement(_element);
}

}  // namespace Game
