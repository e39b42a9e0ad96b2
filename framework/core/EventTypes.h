#pragma once

namespace ActionTriggers {

/// Payload kind of a named event, as the event hub reports it and triggers store it.
enum class EventTypes { Void = 0, Int = 1, Float = 2, Bool = 3, String = 4 };

}  // namespace ActionTriggers
