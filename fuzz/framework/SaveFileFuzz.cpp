// Feeds arbitrary bytes to the save-file reader, as the file's raw bytes and as the
// JSON text inside a well-formed record: it must refuse what it cannot read, never
// crash, and a record it reads must save and read back the same.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/StringRecordFile.h"
#include "framework/core/Utils.h"
#include "fuzz/support/FuzzFolder.h"
#include "platform/core/Log.h"
#include "platform/reflect/Reflect.h"

namespace fuzzing {
struct Entry {
  PLATFORM_RECORD(Entry)
  std::string name;
  std::vector<float> values;
};
struct Progress {
  PLATFORM_RECORD(Progress)
  int level = 0;
  float money = 0;
  bool tutorialDone = false;
  std::vector<Entry> entries;
};
}  // namespace fuzzing

PLATFORM_REGISTER_TYPE(fuzzing::Entry, "fuzzing::Entry") {
  type.Field("name", &fuzzing::Entry::name).Field("values", &fuzzing::Entry::values);
}
PLATFORM_REGISTER_TYPE(fuzzing::Progress, "fuzzing::Progress") {
  type.Field("level", &fuzzing::Progress::level)
      .Field("money", &fuzzing::Progress::money)
      .Field("tutorialDone", &fuzzing::Progress::tutorialDone)
      .Field("entries", &fuzzing::Progress::entries);
}

namespace {

void Write(const std::string& bytes) {
  std::ofstream(fuzzing::FuzzFolder("save-fuzz") / "data" / "progress.txt",
                std::ios::binary | std::ios::trunc)
      << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::CaptureLog log;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const std::string& file : {bytes, Helpers::StringRecordFile::Encode(bytes)}) {
    Write(file);
    const std::unique_ptr<fuzzing::Progress> loaded =
        Helpers::Utils::LoadSerializable<fuzzing::Progress>("progress");
    if (!loaded) continue;
    Helpers::Utils::SaveSerializable("progress", *loaded);
    const std::unique_ptr<fuzzing::Progress> again =
        Helpers::Utils::LoadSerializable<fuzzing::Progress>("progress");
    if (!again || again->level != loaded->level || again->entries.size() != loaded->entries.size())
      __builtin_trap();
  }
  return 0;
}
