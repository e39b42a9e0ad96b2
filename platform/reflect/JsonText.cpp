#include "platform/reflect/JsonText.h"

namespace platform::reflect {
namespace {

struct TooDeep {};

/// The parser's own account without its code prefix: "line 3, column 7: syntax error ...".
std::string DescribeParseError(const nlohmann::detail::parse_error& failure) {
  const std::string text = failure.what();
  const std::size_t at = text.find("line ");
  if (at == std::string::npos) return "byte " + std::to_string(failure.byte) + ": not valid JSON";
  const std::string where = text.substr(at);
  const std::size_t colon = where.find(": ");
  if (colon == std::string::npos) return where + ": not valid JSON";
  return where.substr(0, colon) + ": not valid JSON: " + where.substr(colon + 2);
}

template <class Document>
std::optional<Document> ParseBounded(std::string_view text, std::string& error) {
  // The callback sees the depth of the container being opened (0 for the outermost).
  const typename Document::parser_callback_t bound =
      [](int depth, typename Document::parse_event_t event, Document&) {
        const bool opens = event == Document::parse_event_t::object_start ||
                           event == Document::parse_event_t::array_start;
        if (opens && depth >= kMaxJsonDepth) throw TooDeep{};
        return true;
      };
  try {
    return Document::parse(text, bound);
  } catch (const typename Document::parse_error& failure) {
    error = DescribeParseError(failure);
  } catch (const typename Document::exception& failure) {
    // A number too large for a double ("number overflow parsing '1e999'").
    const std::string account = failure.what();
    const std::size_t code = account.find("] ");
    error = "not valid JSON: " + (code == std::string::npos ? account : account.substr(code + 2));
  } catch (const TooDeep&) {
    error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
  }
  return std::nullopt;
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string& error) {
  return ParseBounded<Json>(text, error);
}

std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string& error) {
  return ParseBounded<nlohmann::ordered_json>(text, error);
}

}  // namespace platform::reflect
