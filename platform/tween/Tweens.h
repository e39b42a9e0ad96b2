#pragma once
#include <functional>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace platform {
class Transform;
class Material;
}  // namespace platform

// Starting tweens. Each function starts a tween of the current engine at once (it
// first advances in the AfterRoutines phase of this frame) and returns its handle;
// settings are chained on the handle: Move(t, end, 0.5f).SetEase(Ease::OutBack).
// Start values are read when the tween starts (after its delay). A target is held as
// a checked reference: once it is destroyed the tween ends without calling back. A
// null target is refused with an error and gives a stale handle. The default ease is
// OutQuad.
namespace platform::tween {

/// World position to `end`.
Tween Move(Transform* target, const Vec3& end, float seconds);
/// Local position to `end`.
Tween MoveLocal(Transform* target, const Vec3& end, float seconds);
/// World position by `offset` from where it is when the tween starts.
Tween MoveBy(Transform* target, const Vec3& offset, float seconds);
/// World (lossy) scale to `end`, written through the local scale.
Tween Scale(Transform* target, const Vec3& end, float seconds);
/// Local scale to `end`.
Tween ScaleLocal(Transform* target, const Vec3& end, float seconds);
/// World rotation to `end` along the short arc.
Tween Rotate(Transform* target, const Quat& end, float seconds);
/// Local rotation to `end` along the short arc.
Tween RotateLocal(Transform* target, const Quat& end, float seconds);
/// A colour property of a material (the main colour "_Color" by default) to `end`.
Tween MaterialColor(Material* target, const Color& end, float seconds,
                    std::string_view property = "_Color");
/// A float read with `getter` (at start) and written with `setter` (each frame) to
/// `end`. With an `owner`, the tween ends silently when the owner is destroyed.
Tween Value(std::function<float()> getter, std::function<void(float)> setter, float end,
            float seconds, Object* owner = nullptr);
/// World position to `end` in `jumps` hops of height `power` (each a parabola);
/// the ease shapes the whole flight. Lands exactly on `end`.
Tween Jump(Transform* target, const Vec3& end, float power, int jumps, float seconds);
/// The same in the parent's space (local position).
Tween JumpLocal(Transform* target, const Vec3& end, float power, int jumps, float seconds);

/// A new, empty sequence.
Sequence NewSequence();

/// Room for `tweens` simultaneous tweens and `sequences` sequences, so that starting
/// them allocates nothing (never shrinks).
void SetCapacity(int tweens, int sequences);
/// Ends every standalone tween of `target` (see Tween::Kill); returns how many.
int Kill(Object* target, bool complete = false);

}  // namespace platform::tween
