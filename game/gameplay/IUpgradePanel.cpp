/*
 * Holds one static registration that pairs the panel pointer with a reference to its owning
 * component. The raw pointer cannot tell when the panel dies, so Current checks the owner before
 * handing it out.
 */
#include "game/gameplay/IUpgradePanel.h"

namespace Game {
namespace {

struct Registration {
  platform::Ref<platform::Component> owner;
  IUpgradePanel* panel = nullptr;
};

Registration& Registered() {
  static Registration registration;
  return registration;
}

}  // namespace

IUpgradePanel* IUpgradePanel::Current() {
  const Registration& registration = Registered();
  const platform::Component* owner = registration.owner.Get();
  return owner && !owner->IsDestroying() ? registration.panel : nullptr;
}

void IUpgradePanel::Register(platform::Component& owner, IUpgradePanel& panel) {
  Registered() = {&owner, &panel};
}

}  // namespace Game
