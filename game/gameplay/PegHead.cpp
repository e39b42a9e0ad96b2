/*
 * Takes a peg's head from its first moment to its destruction. Start raises an event that content
 * can bind to ApplyPreset, which retunes the joint found on the head or above it, so that has to
 * happen while the head still hangs under its stem. Cut then detaches the head, drops its rope
 * collider, gives it a body of its own and leaves tweens to fade, shrink and destroy it.
 */
#include "game/gameplay/PegHead.h"

#include <vector>

#include "game/gameplay/RopePlayer.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Vector.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"

PLATFORM_REGISTER_TYPE(Game::PegHead, "Game::PegHead") {
  type.Base<platform::Component>()
      .Field("_strandCollider", &Game::PegHead::_strandCollider, platform::reflect::kAuthored)
      .Field("onHeadAlive", &Game::PegHead::onHeadAlive)
      .Operation("ApplyPreset", &Game::PegHead::ApplyPreset);
}

namespace Game {

void PegHead::SetStrandCollider(bool value) {
  if (!_strandCollider) _strandCollider = GetComponent<platform::RopeCollider>();
  if (platform::RopeCollider* collider = _strandCollider.Get()) collider->enabled(value);
}

void PegHead::Start() {
  onHeadAlive.Invoke();
}

// A null preset, or an object that is neither a preset nor a scene object carrying one, leaves
// `stored` null and the joint untouched.
void PegHead::ApplyPreset(platform::Object* preset) {
  auto* stored = dynamic_cast<RuntimePresets::Preset*>(preset);
  if (auto* holder = dynamic_cast<platform::SceneObject*>(preset)) {
    stored = holder->GetComponent<RuntimePresets::Preset>();
  }
  if (!stored) return;
  auto* joint = sceneObject()->GetComponentInParent<platform::ConfigurableJoint>(true);
  if (!joint || !stored->CanBeAppliedTo(joint)) return;
  // Saved and written back around ApplyTo, so the preset's own collision setting cannot replace
  // the current one.
  const bool collide = joint->enableCollision();
  stored->ApplyTo(joint);
  joint->enableCollision(collide);
}

void PegHead::Cut(const platform::Color& color, float duration, float force,
                  const platform::Vec3& targetScale, float scaleDuration, float destroyDelay) {
  platform::SceneObject* head = sceneObject();
  // A negative index means the layer is not defined; the head then keeps its present layer.
  if (const int dead = platform::Physics::NameToLayer("PegHeadDead"); dead >= 0) head->layer(dead);
  transform()->SetParent(nullptr, true);
  std::vector<platform::Renderer*> renderers;
  head->GetComponentsInChildren(renderers);
  for (platform::Renderer* renderer : renderers) {
    if (platform::Material* material = renderer->material()) {
      platform::tween::MaterialColor(material, color, duration);
    }
  }
  if (platform::RopeCollider* collider = _strandCollider.Get()) {
    // Off at once: destruction waits for the end of the frame, the rope steps before.
    collider->enabled(false);
    platform::Object::Destroy(collider);
  }
  _strandCollider.Reset();
  auto* body = head->AddComponent<platform::RigidBody>();
  const platform::Vec3 h = transform()->position();
  // Without a rope player or avatar, `a` stays equal to the head's position, so the horizontal
  // parts are zero and the fling goes straight up.
  platform::Vec3 a = h;
  if (const RopePlayer* rope = RopePlayer::Instance(); rope && rope->playerAvatar) {
    a = rope->playerAvatar->transform()->position();
  }
  // Away from the avatar: the camera stands behind it, so a head flung towards it rises
  // into the view, grows and crosses the HUD.
  const platform::Vec3 fling(0.5f * (h.x - a.x), force, 0.5f * (h.z - a.z));
  // Normalizing makes the impulse's size equal `force` at any distance. With force 20 and the
  // avatar 4 units away along x, (2, 20, 0) becomes about (1.99, 19.9, 0).
  body->AddForce(platform::Normalize(fling) * force, platform::ForceMode::Impulse);
  platform::Ref<platform::SceneObject> self = head;
  // The head lives for `destroyDelay` plus `scaleDuration`: 1 and 0.25 give about 1.25 seconds.
  platform::tween::ScaleLocal(transform(), targetScale, scaleDuration)
      .SetDelay(destroyDelay)
      .OnComplete([self] {
        if (self) platform::Object::Destroy(self.Get());
      });
}

}  // namespace Game
