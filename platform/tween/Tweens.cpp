/*
 * Turns each request to animate something into a tween held by the current engine's TweenSystem
 * and hands back its handle. Functions that require a target go through StartOn, and end values of
 * every kind are packed into one Vec4. Details that do not fit there, such as a jump's power or a
 * property id, follow in a second call on the new handle. That order works because starting a
 * tween does not advance it; the first step waits for the system's phase.
 */
#include "platform/tween/Tweens.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/tween/TweenSystem.h"

namespace platform::tween {
namespace {

Tween StartOn(const char* operation, Object* target, TweenKind kind, const Vec4& end,
              float seconds) {
  if (!target) {
    Log::Error(std::string("Tween: ") + operation + " needs a target; none was given");
    return {};
  }
  // The system receives the id rather than the pointer, which is why null has to be turned away
  // before this line.
  return TweenSystem::Get().Start(kind, target->id(), end, seconds);
}

// w goes last, so code reading a rotation tween's Vec4 must take the parts in this same order.
Vec4 FromQuat(const Quat& q) {
  return Vec4(q.x, q.y, q.z, q.w);
}

}  // namespace

Tween Move(Transform* target, const Vec3& end, float seconds) {
  return StartOn("Move", target, TweenKind::Position, Vec4(end, 0), seconds);
}
Tween MoveLocal(Transform* target, const Vec3& end, float seconds) {
  return StartOn("MoveLocal", target, TweenKind::LocalPosition, Vec4(end, 0), seconds);
}
Tween MoveBy(Transform* target, const Vec3& offset, float seconds) {
  // SetRelative makes the Vec4 an offset: starting at x = 2, an offset of 3 ends at 5, where Move
  // would end at 3.
  return StartOn("MoveBy", target, TweenKind::Position, Vec4(offset, 0), seconds).SetRelative();
}
Tween Scale(Transform* target, const Vec3& end, float seconds) {
  return StartOn("Scale", target, TweenKind::Scale, Vec4(end, 0), seconds);
}
Tween ScaleLocal(Transform* target, const Vec3& end, float seconds) {
  return StartOn("ScaleLocal", target, TweenKind::LocalScale, Vec4(end, 0), seconds);
}
Tween Rotate(Transform* target, const Quat& end, float seconds) {
  return StartOn("Rotate", target, TweenKind::Rotation, FromQuat(Normalize(end)), seconds);
}
Tween RotateLocal(Transform* target, const Quat& end, float seconds) {
  return StartOn("RotateLocal", target, TweenKind::LocalRotation, FromQuat(Normalize(end)),
                 seconds);
}

Tween MaterialColor(Material* target, const Color& end, float seconds, std::string_view property) {
  Tween tween = StartOn("MaterialColor", target, TweenKind::MaterialColor, end.ToVec4(), seconds);
  // A refused null target still reaches this call with an empty handle, so SetProperty must keep
  // accepting handles that match no tween.
  TweenSystem::Get().SetProperty(tween, Material::PropertyToID(property));
  return tween;
}

Tween Value(std::function<float()> getter, std::function<void(float)> setter, float end,
            float seconds, Object* owner) {
  if (!setter) {
    Log::Error("Tween: Value needs a setter; none was given");
    return {};
  }
  TweenSystem& system = TweenSystem::Get();
  // The owner takes the target's place, so Kill(owner) ends its standalone value tweens too. Only
  // x of the Vec4 carries the end value.
  const Tween tween =
      system.Start(TweenKind::Float, owner ? owner->id() : ObjectId{}, Vec4(end, 0, 0, 0), seconds);
  system.SetAccessors(tween, std::move(getter), std::move(setter));
  return tween;
}

Tween Jump(Transform* target, const Vec3& end, float power, int jumps, float seconds) {
  Tween tween = StartOn("Jump", target, TweenKind::Jump, Vec4(end, 0), seconds);
  TweenSystem::Get().SetJump(tween, power, jumps);
  return tween;
}
Tween JumpLocal(Transform* target, const Vec3& end, float power, int jumps, float seconds) {
  Tween tween = StartOn("JumpLocal", target, TweenKind::LocalJump, Vec4(end, 0), seconds);
  TweenSystem::Get().SetJump(tween, power, jumps);
  return tween;
}

Sequence NewSequence() {
  return TweenSystem::Get().StartSequence();
}

void SetCapacity(int tweens, int sequences) {
  TweenSystem::Get().SetCapacity(tweens, sequences);
}

int Kill(Object* target, bool complete) {
  return target ? TweenSystem::Get().KillTarget(target->id(), complete) : 0;
}

}  // namespace platform::tween
