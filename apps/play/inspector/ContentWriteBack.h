#pragma once
#include <string>
#include <vector>

#include "apps/content/ContentFormat.h"
#include "platform/core/ObjectOrigins.h"

namespace inspector {

/// One value changed in the running game, to be written back where it was authored: a
/// component's or data asset's field (`key` is the field's name), or a scene object's
/// header (`key` "name" or "active"; "transform" with `transformKey` "position",
/// "rotation" or "scale").
struct Change {
  platform::ObjectOrigin origin;
  std::string key;
  std::string transformKey;
  content_tool::Document value;
};

/// Puts `change` into `document`, the parsed file `change.origin.file`: a field of a
/// component entry, an instance's override (found by target, or appended), a scene
/// object's header or a data asset's "fields". False with `error` saying why when the
/// place the origin names is not in the document (the file changed since it loaded).
bool ApplyChange(content_tool::Document& document, const Change& change, std::string& error);

/// Float values as the shortest decimal that reads back as the same float (0.3, not
/// 0.30000001192092896; a whole number as an integer), through objects and lists; other
/// values unchanged.
content_tool::Document TidyFloats(const content_tool::Document& value);

/// Writes `changes` (all of one file) back: reads the file, applies them, lays it out as
/// the content tool does (entries not changed keep their bytes), writes the text to a
/// temporary file beside it, loads that as the game would (the loader's checks are the
/// schema's: both come from the same type tables), and only then renames it over the
/// file. False with the problem in `message` (the loader's, naming the file) and the
/// file untouched; on success `message` says what was written.
bool SaveChanges(const std::vector<Change>& changes, std::string& message);

}  // namespace inspector
