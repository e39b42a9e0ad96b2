// Feeds arbitrary text to the record reader: it must refuse bad documents with an
// error, never crash, and leave a readable record behind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/reflect/JsonText.h"
#include "platform/reflect/Reflect.h"

namespace fuzzing {
enum class Mode { Off, On };
// Reached only as an element of Outer's items, so points puts a list inside a list of records.
struct Inner {
  PLATFORM_RECORD(Inner)
  std::vector<platform::Vec3> points;
  platform::Color tint;
};
// Mixes plain values, an enum, a rotation and nested records, so one document can exercise many
// kinds of field.
struct Outer {
  PLATFORM_RECORD(Outer)
  bool flag = false;
  int count = 0;
  float scale = 1;
  std::string label;
  Mode mode = Mode::Off;
  platform::Quat turn{1, 0, 0, 0};
  std::vector<Inner> items;
};
}  // namespace fuzzing

PLATFORM_REGISTER_TYPE(fuzzing::Inner, "fuzzing::Inner") {
  type.Field("points", &fuzzing::Inner::points).Field("tint", &fuzzing::Inner::tint);
}

PLATFORM_REGISTER_TYPE(fuzzing::Outer, "fuzzing::Outer") {
  type.Field("flag", &fuzzing::Outer::flag)
      .Field("count", &fuzzing::Outer::count)
      .Range(-1000, 1000)
      .Field("scale", &fuzzing::Outer::scale)
      .Field("label", &fuzzing::Outer::label)
      .Field("mode", &fuzzing::Outer::mode)
      .Field("turn", &fuzzing::Outer::turn)
      .Field("items", &fuzzing::Outer::items);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto json = platform::reflect::ParseJson(
      std::string_view(reinterpret_cast<const char*>(data), size), error);
  // Text that does not parse as JSON stops here and counts as a pass; only parsed documents go on
  // to the record reader.
  if (!json) return 0;
  fuzzing::Outer record;
  platform::reflect::RecordReadContext context;
  // The outcome of the read is not checked: the record is written back out even after a refusal,
  // so one filled only in part must still serialize.
  platform::reflect::ReadRecord(fuzzing::Outer::StaticType(), &record, *json, context, "");
  (void)platform::reflect::WriteRecord(fuzzing::Outer::StaticType(), &record).dump();
  return 0;
}
