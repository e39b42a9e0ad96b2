#pragma once
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace content_tool {

/// Content documents as the tool reads and rewrites them: members keep the order the
/// file gave them.
using Document = nlohmann::ordered_json;

/// The layout designers' files use: two-space indentation, members in their order, and
/// every object or list that fits within kLineWidth columns (with its key and comma)
/// on one line as {"a": 1, "b": [1, 2]}. A file already in this layout comes out
/// byte for byte as it went in.
inline constexpr std::size_t kLineWidth = 100;
std::string FormatDocument(const Document& document);

/// The text of `edited` for a file whose text was `originalText` (parsed: `original`),
/// where only the entries of the top-level "objects" list changed: every entry equal to
/// one of the original entries keeps its original text, changed and new ones are laid
/// out as FormatDocument would. Other edits, and lists written on one line, give
/// FormatDocument(edited).
std::string RewriteDocument(const std::string& originalText, const Document& original,
                            const Document& edited);

/// Reads a file's text; false with `error` naming the file.
bool ReadText(const std::filesystem::path& file, std::string& out, std::string& error);
/// Parses `text` of the file `where` as the loader would (nested at most as deep, numbers
/// within a double); false with `error` naming `where` and the line.
bool ParseDocument(const std::string& text, const std::string& where, Document& out,
                   std::string& error);
/// Parses a content file; false with `error` naming the file (and line) when it cannot
/// be read or is not JSON.
bool ReadDocument(const std::filesystem::path& file, Document& out, std::string& error);
/// Writes `text` over `file` as the data files are written: through "<file>.partial",
/// created exclusively without following a link, flushed and renamed over `file`, which
/// keeps its permissions; a failed write leaves the old file whole. Refuses a `file` that
/// is a symbolic link or read-only. False with `error` naming the file.
bool WriteText(const std::filesystem::path& file, const std::string& text, std::string& error);
/// WriteText, only while `file` still holds `readText` (what the caller read and edited):
/// a change made to it meanwhile, as by a designer's editor, is refused rather than lost.
bool WriteTextOver(const std::filesystem::path& file, const std::string& text,
                   const std::string& readText, std::string& error);
/// WriteText of FormatDocument(document).
bool WriteDocument(const std::filesystem::path& file, const Document& document, std::string& error);

}  // namespace content_tool
