/*
 * Compares each axis's content value with its start and collects the differences as patch
 * operations, grouped by file.
 */
#include "apps/sim/TunePatch.h"

#include "apps/sim/TuneObjective.h"

namespace sim {

nlohmann::ordered_json BestPatch(const std::vector<TuneAxis>& axes,
                                 const std::vector<nlohmann::json>& setting,
                                 int significantDigits) {
  nlohmann::ordered_json patch = nlohmann::ordered_json::object();
  for (std::size_t i = 0; i < axes.size() && i < setting.size(); ++i) {
    const TuneAxis& axis = axes[i];
    const nlohmann::json value = ContentValue(axis, setting[i], significantDigits);
    // Has to come before `patch[axis.file]`, which adds the key when it is absent and would leave
    // an entry for an unchanged file.
    if (value == axis.start) continue;
    nlohmann::ordered_json& operations = patch[axis.file];
    if (operations.is_null()) operations = nlohmann::ordered_json::array();
    operations.push_back({{"op", "test"}, {"path", axis.pointer}, {"value", axis.start}});
    operations.push_back({{"op", "replace"}, {"path", axis.pointer}, {"value", value}});
  }
  return patch;
}

}  // namespace sim
