#include "game/gameplay/PegCutParams.h"

#include <array>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/reflect/JsonText.h"

PLATFORM_REGISTER_TYPE(Game::PegCutParams, "Game::PegCutParams") {
  using Game::PegCutParams;
  type.Base<platform::DataAsset>()
      .Field("guid", &PegCutParams::guid)
      // A tilt past 180 degrees or a spin past 1000 is never reached: no peg would ever cut.
      // (A negative threshold cuts at once, which a tuner may mean.)
      .Field("cutAngleTensed", &PegCutParams::cutAngleTensed)
      .Range(-180, 180)
      .Field("cutAngleReleased", &PegCutParams::cutAngleReleased)
      .Range(-180, 180)
      .Field("pegAngularSpeedThresholdTensed", &PegCutParams::pegAngularSpeedThresholdTensed)
      .Range(-1000, 1000)
      .Field("pegAngularSpeedThresholdReleased", &PegCutParams::pegAngularSpeedThresholdReleased)
      .Range(-1000, 1000);
}

namespace Game {

void PegCutParams::Overwrite(const std::string& json, const std::string& source) {
  // Every peg applies the same remote document at its start: a bad value is reported
  // once per document, not once per peg.
  if (_appliedDocument && *_appliedDocument == json) return;
  _appliedDocument = json;
  std::string problem;
  const platform::reflect::Json document =
      platform::reflect::ParseJson(json, problem).value_or(platform::reflect::Json());
  if (!document.is_object()) {
    platform::Log::Warning("Remote value " + source + " is not a JSON object; cut thresholds kept");
    return;
  }
  static constexpr std::array<std::string_view, 5> kFields = {
      "guid", "cutAngleTensed", "cutAngleReleased", "pegAngularSpeedThresholdTensed",
      "pegAngularSpeedThresholdReleased"};
  // One member at a time, so a bad member keeps its field and spoils no other.
  std::string problems;
  for (std::string_view field : kFields) {
    const auto member = document.find(field);
    if (member == document.end()) continue;
    platform::reflect::RecordReadContext context;
    const platform::reflect::Json single = {{std::string(field), *member}};
    if (!platform::reflect::ReadRecord(StaticType(), static_cast<platform::Object*>(this), single,
                                       context, "")) {
      problems += (problems.empty() ? "" : "; ") + context.error();
    }
  }
  if (!problems.empty()) {
    platform::Log::Warning("Remote value " + source + ": " + problems + " (old value kept)");
  }
}

}  // namespace Game
