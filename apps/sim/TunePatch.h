#pragma once
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/sim/TuneFile.h"

namespace sim {

/// The changes that turn the starting content into `setting` (one value per axis, as
/// ContentValue writes it with `significantDigits`), as
/// a JSON Patch (RFC 6902) per content file: {"scenes/Main.json": [ops...], ...}, files
/// in the order the axes first name them. Each changed value gets a "test" of its
/// starting value, then a "replace", so applying the patch to content that has moved on
/// since the tune fails instead of mixing two intents. Axes left at their starting value,
/// and files with no change, are left out.
nlohmann::ordered_json BestPatch(const std::vector<TuneAxis>& axes,
                                 const std::vector<nlohmann::json>& setting, int significantDigits);

}  // namespace sim
