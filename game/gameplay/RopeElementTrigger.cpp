#include "game/gameplay/RopeElementTrigger.h"

#include <cstring>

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

bool SameBits(const platform::Vec3& a, const platform::Vec3& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

void RopeElementTrigger::SetupElement(const platform::RopeElement& element, platform::Rope* rope,
                                      float width) {
  _element = element;
  _rope = rope;
  _width = width;
  _placedVersion = 0;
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
  // The pose version covers moves of this volume and of every ancestor; the ends are
  // compared bit for bit, so a skipped placement is exactly the one it would repeat.
  // Skipped only while the physics still has the last placement queued, so the bodies
  // see the same moves either way.
  if (own->moveQueued() && own->poseVersion() == _placedVersion && SameBits(p1, _placedFrom1) &&
      SameBits(p2, _placedFrom2)) {
    return;
  }
  own->SetPositionAndRotation((p1 + p2) * 0.5f,
                              platform::LookRotation(platform::Normalize(p2 - p1)));
  own->localScale(platform::Vec3(_width, Height, platform::Distance(p1, p2)));
  _placedFrom1 = p1;
  _placedFrom2 = p2;
  _placedVersion = own->poseVersion();
}

void RopeElementTrigger::OnTriggerEnter(platform::Collider& other) {
  if (Peg* peg = PegOf(other)) peg->SetNearestElement(&_element);
}

void RopeElementTrigger::OnTriggerExit(platform::Collider& other) {
  if (Peg* peg = PegOf(other)) peg->ForgetElement(_element);
}

}  // namespace Game
