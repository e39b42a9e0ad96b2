/*
 * Forwards the calls on Tween and Sequence handles to the TweenSystem of the current engine, which
 * holds the state; a handle carries just an index and a generation. Each call looks the system up
 * anew, and with no current engine the setters do nothing and the queries answer false or 0. The
 * system decides whether a handle is stale, by comparing generations.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Engine.h"
#include "platform/tween/TweenSystem.h"

namespace platform::tween {
namespace {
// Handles may outlive their engine (a component's field read during teardown).
TweenSystem* System() {
  Engine* engine = Engine::TryCurrent();
  return engine ? &engine->GetSystem<TweenSystem>() : nullptr;
}
}  // namespace

bool Tween::IsActive() const {
  TweenSystem* system = System();
  return system && system->IsActive(*this);
}
Tween& Tween::SetEase(Ease ease) {
  if (TweenSystem* system = System()) system->SetEase(*this, ease);
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (TweenSystem* system = System()) system->SetDelay(*this, seconds);
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  if (TweenSystem* system = System()) system->SetRelative(*this, relative);
  return *this;
}
Tween& Tween::SetUnscaledTime(bool unscaled) {
  if (TweenSystem* system = System()) system->SetUnscaled(*this, unscaled);
  return *this;
}
Tween& Tween::OnStart(std::function<void()> callback) {
  if (TweenSystem* system = System()) system->SetOnStart(*this, std::move(callback));
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  if (TweenSystem* system = System()) system->SetOnComplete(*this, std::move(callback));
  return *this;
}
// With `complete`, a tween still waiting is started first, so its OnStart callback runs before the
// end value is applied.
void Tween::Kill(bool complete) {
  if (TweenSystem* system = System()) system->Kill(*this, complete);
}
// An ended tween answers 0 just like one of zero length; IsActive tells them apart.
float Tween::duration() const {
  TweenSystem* system = System();
  return system ? system->Duration(*this) : 0.0f;
}
float Tween::delay() const {
  TweenSystem* system = System();
  return system ? system->Delay(*this) : 0.0f;
}

bool Sequence::IsActive() const {
  TweenSystem* system = System();
  return system && system->IsActive(*this);
}
// The caller's copy of `tween` stays active, but from here on the sequence drives it and killing
// it alone is refused.
Sequence& Sequence::Append(Tween tween) {
  if (TweenSystem* system = System()) system->Append(*this, tween);
  return *this;
}
Sequence& Sequence::Join(Tween tween) {
  if (TweenSystem* system = System()) system->Join(*this, tween);
  return *this;
}
Sequence& Sequence::Insert(float seconds, Tween tween) {
  if (TweenSystem* system = System()) system->Insert(*this, seconds, tween);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenSystem* system = System()) system->AppendInterval(*this, seconds);
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (TweenSystem* system = System()) system->AppendCallback(*this, std::move(callback));
  return *this;
}
Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
  if (TweenSystem* system = System()) system->InsertCallback(*this, seconds, std::move(callback));
  return *this;
}
Sequence& Sequence::SetDelay(float seconds) {
  if (TweenSystem* system = System()) system->SetDelay(*this, seconds);
  return *this;
}
// Picks the clock for the tweens inside as well; their own unscaled setting has no effect once
// they are placed.
Sequence& Sequence::SetUnscaledTime(bool unscaled) {
  if (TweenSystem* system = System()) system->SetUnscaled(*this, unscaled);
  return *this;
}
Sequence& Sequence::OnComplete(std::function<void()> callback) {
  if (TweenSystem* system = System()) system->SetOnComplete(*this, std::move(callback));
  return *this;
}
void Sequence::Kill(bool complete) {
  if (TweenSystem* system = System()) system->Kill(*this, complete);
}
float Sequence::duration() const {
  TweenSystem* system = System();
  return system ? system->Duration(*this) : 0.0f;
}

}  // namespace platform::tween
