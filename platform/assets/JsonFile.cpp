/*
 * Loads a file whole into one buffer before parsing it, and moves the result out as the last step,
 * so each earlier return reports its problem under the file's display name.
 */
#include "platform/assets/JsonFile.h"

#include <fstream>
#include <system_error>

#include "platform/reflect/JsonText.h"

namespace platform {

bool ReadJsonFile(const ContentLocation& location, reflect::Json& out, std::string& error) {
  std::error_code status;
  if (!std::filesystem::is_regular_file(location.file, status)) {
    error = location.display + ": no such file";
    return false;
  }
  std::ifstream in(location.file, std::ios::binary);
  const std::uintmax_t size = std::filesystem::file_size(location.file, status);
  // When the size query fails, `status` is set and the buffer stays empty; the test below then
  // stops before reading.
  std::string text(status ? 0 : static_cast<std::size_t>(size), '\0');
  if (!in || status || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    error = location.display + ": the file cannot be read";
    return false;
  }
  std::string problem;
  std::optional<reflect::Json> parsed = reflect::ParseJson(text, problem);
  if (!parsed) {
    error = location.display + ": " + problem;
    return false;
  }
  out = std::move(*parsed);
  return true;
}

}  // namespace platform
