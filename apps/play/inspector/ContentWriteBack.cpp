/*
 * Writes values edited in the running game back into the JSON content file they came from.
 * SaveChanges locates and reads the file, has ApplyChange put each change into a copy of the
 * parsed document at the place its origin names, and lays the result out with the help of the
 * original text. That result has to load from a check file before it replaces the real one, so a
 * failed step leaves the content file as it was. ApplyChange stores values as given, so floats
 * have to pass through TidyFloats before they reach this code.
 */
#include "apps/play/inspector/ContentWriteBack.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/ContentRoot.h"
#include "platform/assets/JsonFile.h"
#include "platform/assets/SceneBuilder.h"
#include "platform/core/DataFile.h"
#include "platform/core/Engine.h"

namespace inspector {
namespace {

using content_tool::Document;
using Kind = platform::ObjectOrigin::Kind;

// The contains test has to come first: indexing a non-const document by pointer would create the
// missing places instead of failing. The result points into `document` and is owned by it.
Document* EntryOf(Document& document, const std::string& pointer, std::string& error) {
  const auto place = Document::json_pointer(pointer);
  if (!document.contains(place) || !document[place].is_object()) {
    error = "no entry at " + pointer + " any more (was the file changed?)";
    return nullptr;
  }
  return &document[place];
}

// Transform parts sit one level deeper than the other header keys, so a new "position" leaves the
// entry's "rotation" and "scale" as they are.
void PutHeader(Document& fields, const Change& change) {
  if (change.key != "transform") {
    fields[change.key] = change.value;
    return;
  }
  if (!fields.contains("transform") || !fields["transform"].is_object()) {
    fields["transform"] = Document::object();
  }
  fields["transform"][change.transformKey] = change.value;
}

// The reference points into the "overrides" array, so it has to be used before another override is
// appended. The first item with a matching target wins.
Document& OverrideFor(Document& entry, std::int64_t target) {
  if (!entry.contains("overrides") || !entry["overrides"].is_array()) {
    entry["overrides"] = Document::array();
  }
  for (Document& item : entry["overrides"]) {
    if (item.is_object() && item.contains("target") && item["target"] == target) {
      if (!item.contains("fields")) item["fields"] = Document::object();
      return item["fields"];
    }
  }
  entry["overrides"].push_back(Document{{"target", target}, {"fields", Document::object()}});
  return entry["overrides"].back()["fields"];
}

/// Loads the file at `location` the way the game does; the loader's message otherwise.
bool Loads(const platform::ContentLocation& location, bool isAsset, std::string& error) {
  platform::AssetDatabase database(platform::Engine::Current());
  if (isAsset) return database.AcquireAsset(location.path, error) != nullptr;
  platform::reflect::Json document;
  if (!platform::ReadJsonFile(location, document, error)) return false;
  platform::SceneBuilder builder(database);
  if (builder.Build(location, document)) return true;
  error = builder.error();
  return false;
}

// The search resumes behind the inserted text, so a `to` that contains `from` cannot be replaced
// again without end. `from` must not be empty.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

bool ApplyChange(Document& document, const Change& change, std::string& error) {
  const platform::ObjectOrigin& origin = change.origin;
  // A data asset's origin needs no entry pointer: its fields hang directly from the file's root.
  if (origin.kind == Kind::Asset) {
    if (!document.is_object()) {
      error = "not a data asset file";
      return false;
    }
    if (!document.contains("fields") || !document["fields"].is_object()) {
      document["fields"] = Document::object();
    }
    document["fields"][change.key] = change.value;
    return true;
  }
  Document* entry = EntryOf(document, origin.entry, error);
  if (!entry) return false;
  switch (origin.kind) {
    case Kind::SceneObject:
      PutHeader(*entry, change);
      return true;
    case Kind::Component: {
      // An entry at "/a/2" with component index 1 gives "/a/2/components/1". The component is
      // looked up afresh, so a list that became shorter ends in an error, not in a new component.
      const std::string pointer =
          origin.entry + "/components/" + std::to_string(origin.componentIndex);
      Document* component = EntryOf(document, pointer, error);
      if (!component) return false;
      if (!component->contains("fields") || !(*component)["fields"].is_object()) {
        (*component)["fields"] = Document::object();
      }
      (*component)["fields"][change.key] = change.value;
      return true;
    }
    case Kind::InstanceMember: {
      // The entry is the instance in this file; the member being changed belongs to what it
      // instantiates and is named only by its target number.
      Document& fields = OverrideFor(*entry, origin.target);
      if (change.key == "transform" || change.key == "name" || change.key == "active") {
        PutHeader(fields, change);
      } else {
        fields[change.key] = change.value;
      }
      return true;
    }
    case Kind::Asset:
      // Handled before the switch, where no entry is looked up.
      break;
  }
  return true;
}

Document TidyFloats(const Document& value) {
  if (value.is_number_float()) {
    // Narrowed first, because the digits beyond float precision come from widening and carry no
    // information.
    const auto single = static_cast<float>(value.get<double>());
    // A whole number stays one (4, not 4.0), as designers write it.
    if (std::trunc(single) == single && std::abs(single) < 1e15f) {
      // The bound keeps the cast within 64 bits and also turns away infinity; NaN already fails
      // the comparison with itself.
      return Document(static_cast<std::int64_t>(single));
    }
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, single).ptr;
    *end = '\0';
    // to_chars gives the shortest text for the float, such as "0.3" for 0.3f; the double parsed
    // from it prints as 0.3 again.
    return Document(std::strtod(text, nullptr));
  }
  if (value.is_array() || value.is_object()) {
    Document out = value;
    // Overwrites the items of a copy, so keys and their order stay as they were.
    for (auto& item : out) item = TidyFloats(item);
    return out;
  }
  return value;
}

bool SaveChanges(const std::vector<Change>& changes, std::string& message) {
  if (changes.empty()) {
    message = "nothing changed";
    return false;
  }
  // The first change stands for all: file and kind are taken from it alone.
  const platform::ObjectOrigin& origin = changes.front().origin;
  platform::ContentLocation location;
  if (!platform::ContentRoot::Locate(origin.file, location, message)) return false;
  std::string text;
  Document original;
  if (!content_tool::ReadText(location.file, text, message) ||
      !content_tool::ReadDocument(location.file, original, message)) {
    return false;
  }
  // The original stays untouched because RewriteDocument needs both versions.
  Document edited = original;
  for (const Change& change : changes) {
    if (!ApplyChange(edited, change, message)) {
      message = location.display + ": " + message;
      return false;
    }
  }
  const std::string result = content_tool::RewriteDocument(text, original, edited);
  // Checked beside the file, under a name of its own, so that the check reads exactly
  // the bytes that will replace it.
  const std::string checkPath = origin.file + ".inspector-check.json";
  platform::ContentLocation check;
  if (!platform::ContentRoot::Locate(checkPath, check, message)) return false;
  if (!content_tool::WriteText(check.file, result, message)) return false;
  std::string error;
  const bool loads = Loads(check, origin.kind == Kind::Asset, error);
  std::error_code ignored;
  if (!loads) {
    std::filesystem::remove(check.file, ignored);
    // The loader saw only the check file, so its message is turned to name the file the user
    // knows.
    ReplaceAll(error, check.display, location.display);
    message = "not saved: " + error;
    return false;
  }
  std::filesystem::remove(check.file, ignored);
  // The same guarded replace as the content tool's: never through a link, never over a
  // read-only file, nor over an edit made since the text was read; the file keeps its mode.
  if (!platform::ReplaceEditedFile(location.file, result, &text, error)) {
    ReplaceAll(error, location.file.string(), location.display);
    message = "not saved: " + error;
    return false;
  }
  message = "saved " + std::to_string(changes.size()) + " change(s) to " + location.display;
  return true;
}

}  // namespace inspector
