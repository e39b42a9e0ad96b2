#include "platform/assets/JsonFile.h"

#include <fstream>
#include <system_error>

namespace platform {
namespace {

/// The parser's own account without its code prefix: "line 3, column 7: syntax error ...".
std::string DescribeParseError(const reflect::Json::parse_error& failure) {
  const std::string text = failure.what();
  const std::size_t at = text.find("line ");
  if (at == std::string::npos) return "byte " + std::to_string(failure.byte) + ": not valid JSON";
  const std::string where = text.substr(at);
  const std::size_t colon = where.find(": ");
  if (colon == std::string::npos) return where + ": not valid JSON";
  return where.substr(0, colon) + ": not valid JSON: " + where.substr(colon + 2);
}

}  // namespace

bool ReadJsonFile(const ContentLocation& location, reflect::Json& out, std::string& error) {
  std::error_code status;
  if (!std::filesystem::is_regular_file(location.file, status)) {
    error = location.display + ": no such file";
    return false;
  }
  std::ifstream in(location.file, std::ios::binary);
  const std::uintmax_t size = std::filesystem::file_size(location.file, status);
  std::string text(status ? 0 : static_cast<std::size_t>(size), '\0');
  if (!in || status || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    error = location.display + ": the file cannot be read";
    return false;
  }
  try {
    out = reflect::Json::parse(text);
  } catch (const reflect::Json::parse_error& failure) {
    error = location.display + ": " + DescribeParseError(failure);
    return false;
  }
  return true;
}

}  // namespace platform
