#pragma once

namespace Core::Enums {

/// Which engine tick drives a follower or rotator: each frame with the frame time,
/// after each frame's updates with the frame time, or each physics step with the
/// physics step's duration. The numbers are what scene files store.
enum class UpdateMethod { Update = 0, LateUpdate = 1, FixedUpdate = 2 };

}  // namespace Core::Enums
