/*
 * Turns content documents into text and back, and reads and writes their files. FormatDocument
 * lays out a whole document through the recursive Append, which takes the one-line form from
 * Inline and breaks a container only when that form does not fit. RewriteDocument keeps as much of
 * the old text as it can: Scanner finds where each "objects" entry lies, and only entries without
 * an equal in the original go through Append. When that approach does not apply, it falls back to
 * FormatDocument.
 */
#include "apps/content/ContentFormat.h"

#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/DataFile.h"
#include "platform/reflect/JsonText.h"

namespace content_tool {
namespace {

std::string Inline(const Document& value) {
  if (value.is_object()) {
    if (value.empty()) return "{}";
    std::string out = "{";
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (it != value.begin()) out += ", ";
      // Dumping the key as a JSON string adds the quotes and escapes.
      out += Document(it.key()).dump() + ": " + Inline(it.value());
    }
    return out + "}";
  }
  if (value.is_array()) {
    if (value.empty()) return "[]";
    std::string out = "[";
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out += ", ";
      out += Inline(value[i]);
    }
    return out + "]";
  }
  // With the strict handler, dump throws on a string that is not valid UTF-8 instead of replacing
  // or dropping bytes.
  return value.dump(-1, ' ', false, Document::error_handler_t::strict);
}

/// Appends `value`, which starts after `lead` columns on a line indented by `indent`;
/// `tail` columns (a comma) follow it on the same line.
void Append(std::string& out, const Document& value, std::size_t indent, std::size_t lead,
            std::size_t tail) {
  std::string flat = Inline(value);
  const bool container = value.is_object() || value.is_array();
  // Scalars and empty containers have nothing to break, so they may run past the width. For
  // others, lead 4 and a comma leave room for 95 columns: 4 + 95 + 1 is exactly 100, and one more
  // breaks the container.
  if (!container || value.empty() || lead + flat.size() + tail <= kLineWidth) {
    out += flat;
    return;
  }
  const std::string inner(indent + 2, ' ');
  out += value.is_object() ? "{\n" : "[\n";
  std::size_t i = 0;
  for (auto it = value.begin(); it != value.end(); ++it, ++i) {
    const bool last = i + 1 == value.size();
    out += inner;
    // Columns already taken on the member's line: at indent 2 the key "id" with its quotes, colon
    // and space adds 6, giving a lead of 8.
    std::size_t memberLead = inner.size();
    if (value.is_object()) {
      const std::string key = Document(it.key()).dump() + ": ";
      out += key;
      memberLead += key.size();
    }
    Append(out, *it, inner.size(), memberLead, last ? 0 : 1);
    out += last ? "\n" : ",\n";
  }
  out += std::string(indent, ' ') + (value.is_object() ? "}" : "]");
}

/// Where the entries of the top-level "objects" list lie in a file's text.
struct ObjectsSpans {
  std::size_t open = 0;                                      // the list's '['
  std::size_t close = 0;                                     // its ']'
  std::vector<std::pair<std::size_t, std::size_t>> entries;  // [begin, end) of each
};

/// A scanner over JSON text that knows only nesting and strings: enough to find the
/// spans of the "objects" entries of a document that already parsed.
class Scanner {
 public:
  // Holds a reference, so the text must outlive the scanner.
  explicit Scanner(const std::string& text) : _text(text) {}

  // Walks the top-level members only, skipping each value whole, so an "objects" key nested deeper
  // is not mistaken for the list. After the last member no comma follows, and the result is false.
  bool FindObjects(ObjectsSpans& out) {
    SkipSpace();
    if (!Eat('{')) return false;
    while (true) {
      SkipSpace();
      if (Peek() != '"') return false;
      const std::size_t keyBegin = _at;
      SkipString();
      const std::string key = _text.substr(keyBegin, _at - keyBegin);
      SkipSpace();
      if (!Eat(':')) return false;
      SkipSpace();
      // The key is compared as raw text with its quotes, so a spelling with escapes does not
      // match.
      if (key == "\"objects\"") return ReadEntries(out);
      SkipValue();
      SkipSpace();
      if (!Eat(',')) return false;
    }
  }

 private:
  bool ReadEntries(ObjectsSpans& out) {
    out.open = _at;
    if (!Eat('[')) return false;
    SkipSpace();
    while (Peek() != ']') {
      const std::size_t begin = _at;
      SkipValue();
      // The span ends right after the value, without the space or comma that follows. A list [1,
      // 2] starting at offset 0 gives [1, 2) and [4, 5), with close at 5.
      out.entries.emplace_back(begin, _at);
      SkipSpace();
      if (Peek() == ',') {
        ++_at;
        SkipSpace();
      } else if (Peek() != ']') {
        return false;
      }
    }
    out.close = _at;
    return true;
  }
  void SkipValue() {
    if (Peek() == '"') {
      SkipString();
      return;
    }
    if (Peek() != '{' && Peek() != '[') {
      while (_at < _text.size() &&
             std::string_view(",]} \t\r\n").find(_text[_at]) == std::string_view::npos) {
        ++_at;
      }
      return;
    }
    // Braces and brackets share one counter, which is enough because the text has already parsed
    // and they are known to pair up. Strings are skipped whole so that a bracket inside one is not
    // counted.
    int depth = 0;
    while (_at < _text.size()) {
      const char c = _text[_at];
      if (c == '"') {
        SkipString();
        continue;
      }
      ++_at;
      if (c == '{' || c == '[') ++depth;
      if ((c == '}' || c == ']') && --depth == 0) return;
    }
  }
  void SkipString() {
    for (++_at; _at < _text.size() && _text[_at] != '"'; ++_at) {
      // Steps over the escaped character, so \" does not end the string.
      if (_text[_at] == '\\') ++_at;
    }
    ++_at;
  }
  void SkipSpace() {
    while (_at < _text.size() && std::isspace(static_cast<unsigned char>(_text[_at]))) ++_at;
  }
  // The '\0' past the end matches no JSON token, so callers can peek without a bounds check.
  char Peek() const { return _at < _text.size() ? _text[_at] : '\0'; }
  bool Eat(char c) {
    if (Peek() != c) return false;
    ++_at;
    return true;
  }

  const std::string& _text;
  std::size_t _at = 0;
};

Document WithoutObjects(Document document) {
  // erase by key throws on anything but an object.
  if (document.is_object()) document.erase("objects");
  return document;
}

}  // namespace

std::string RewriteDocument(const std::string& originalText, const Document& original,
                            const Document& edited) {
  ObjectsSpans spans;
  const bool onlyObjectsChanged = WithoutObjects(original) == WithoutObjects(edited) &&
                                  edited.contains("objects") && edited["objects"].is_array();
  // The list needs at least one entry to take the indentation from, and a line break between its
  // brackets; a list on one line is laid out afresh.
  if (!onlyObjectsChanged || !Scanner(originalText).FindObjects(spans) || spans.entries.empty() ||
      originalText.find('\n', spans.open) >= spans.close) {
    return FormatDocument(edited);
  }
  const std::size_t firstBegin = spans.entries.front().first;
  // Without an earlier line break rfind gives npos, and adding 1 wraps it to 0, the start of the
  // text.
  const std::size_t lineStart = originalText.rfind('\n', firstBegin) + 1;
  const std::size_t indent = firstBegin - lineStart;
  // FindObjects succeeded, so the key exists. `original` must be the parse of `originalText`: the
  // same index then names an entry in `before` and its span in `spans.entries`.
  const Document& before = original["objects"];
  const Document& after = edited["objects"];
  // Each original entry is spent once, so duplicates keep their own texts. With A, B, A before and
  // A, A, C after, the entries reuse spans 0 and 2, and C is laid out anew.
  std::vector<bool> used(before.size(), false);
  std::string out = originalText.substr(0, firstBegin);
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (i > 0) out += ",\n" + std::string(indent, ' ');
    // before.size() stands for no match.
    std::size_t match = before.size();
    for (std::size_t j = 0; j < before.size() && match == before.size(); ++j) {
      if (!used[j] && before[j] == after[i]) match = j;
    }
    if (match < before.size()) {
      used[match] = true;
      const auto [begin, end] = spans.entries[match];
      out += originalText.substr(begin, end - begin);
    } else {
      Append(out, after[i], indent, indent, i + 1 < after.size() ? 1 : 0);
    }
  }
  // Everything after the last original entry is copied unchanged, as is everything before the
  // first.
  return out + originalText.substr(spans.entries.back().second);
}

std::string FormatDocument(const Document& document) {
  std::string out;
  Append(out, document, 0, 0, 0);
  return out + "\n";
}

bool ReadText(const std::filesystem::path& file, std::string& out, std::string& error) {
  // Binary mode keeps line endings as they are in the file, so text that is kept goes back
  // unchanged.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": the file cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

bool ParseDocument(const std::string& text, const std::string& where, Document& out,
                   std::string& error) {
  std::string problem;
  std::optional<Document> parsed = platform::reflect::ParseOrderedJson(text, problem);
  if (!parsed) {
    error = where + ": " + problem;
    return false;
  }
  // `out` is touched only when parsing succeeded.
  out = std::move(*parsed);
  return true;
}

bool ReadDocument(const std::filesystem::path& file, Document& out, std::string& error) {
  std::string text;
  return ReadText(file, text, error) && ParseDocument(text, file.string(), out, error);
}

bool WriteDocument(const std::filesystem::path& file, const Document& document,
                   std::string& error) {
  return WriteText(file, FormatDocument(document), error);
}

bool WriteText(const std::filesystem::path& file, const std::string& text, std::string& error) {
  // The null pointer means there is no earlier text to compare with; WriteTextOver passes one.
  return platform::ReplaceEditedFile(file, text, nullptr, error);
}

bool WriteTextOver(const std::filesystem::path& file, const std::string& text,
                   const std::string& readText, std::string& error) {
  return platform::ReplaceEditedFile(file, text, &readText, error);
}

}  // namespace content_tool
