/*
 * Passes contact callbacks through a tag filter: both the begin and the end callback ask
 * TaggedOther for the other side's object, and a null answer means no event. No state is kept
 * between contacts, so each callback is judged by the `tags` of that moment.
 */
#include "framework/helpers/OnCollision.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"

PLATFORM_REGISTER_TYPE(Helpers::OnCollision, "Helpers::OnCollision") {
  using Helpers::OnCollision;
  type.Base<platform::Component>()
      .Field("collisionEnter", &OnCollision::collisionEnter)
      .Field("collisionExit", &OnCollision::collisionExit)
      .Field("tags", &OnCollision::tags);
}

namespace Helpers {

platform::SceneObject* OnCollision::TaggedOther(const platform::Contact& contact) const {
  // A contact without a collider counts as no match, since there is no object to read a tag from.
  if (!contact.collider) return nullptr;
  platform::SceneObject* other = contact.collider->sceneObject();
  // Whole-string comparison: an empty `tags` lets nothing through, and a tag listed twice still
  // gives one event.
  const bool listed = std::find(tags.begin(), tags.end(), other->tag()) != tags.end();
  return listed ? other : nullptr;
}

void OnCollision::OnContactBegin(const platform::Contact& contact) {
  if (platform::SceneObject* other = TaggedOther(contact)) collisionEnter.Invoke(other);
}

void OnCollision::OnContactEnd(const platform::Contact& contact) {
  if (platform::SceneObject* other = TaggedOther(contact)) collisionExit.Invoke(other);
}

}  // namespace Helpers
