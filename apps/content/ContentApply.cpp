/*
 * Applies a JSON Patch file to the content folder in two stages: everything is edited and checked
 * in memory and on a temporary copy, and then the real files are replaced. PatchContent collects
 * one PatchedFile per normalized path, with the document before and after its operations.
 * ApplyPatchFile validates the edited documents against the schema, turns them into text, runs
 * CheckContent on the copy and writes those same texts to the real folder. An error in any step
 * before that last one ends the run with the real files untouched.
 */
#include "apps/content/ContentApply.h"

#include "apps/content/ContentCheck.h"
#include "apps/content/SchemaBuilder.h"
#include "apps/content/SchemaValidator.h"
#include "platform/assets/ContentRoot.h"
#include "platform/core/DataFile.h"

namespace content_tool {
namespace {

std::string Describe(const Document& operation) {
  const std::string op = operation.value("op", std::string("?"));
  return op + " " + operation.value("path", std::string("?"));
}

// One operation at a time, so an error names the operation that failed.
bool ApplyOperation(Document& document, const Document& operation, std::string& error) {
  // The const operator[] used below requires the key to exist, so the shape is checked before any
  // lookup.
  if (!operation.is_object() || !operation.contains("op") || !operation.contains("path")) {
    error = "expected an operation {\"op\": ..., \"path\": ...}";
    return false;
  }
  // Compared ahead of patch() so that the message can show both values: a file holding 1 where the
  // patch tests for 2 gives "the file holds 1, not 2".
  if (operation["op"] == "test" && operation["path"].is_string() && operation.contains("value")) {
    try {
      const Document::json_pointer pointer(operation["path"].get<std::string>());
      if (document.contains(pointer) && document[pointer] != operation["value"]) {
        error = "test " + pointer.to_string() + ": the file holds " + document[pointer].dump() +
                ", not " + operation["value"].dump() + " (it changed since the patch was made)";
        return false;
      }
    } catch (const Document::exception&) {
      // Reported by the patch itself below.
    }
  }
  try {
    // patch() takes a list and returns a new document. If it throws, the assignment does not
    // happen and the document stays as the previous operation left it.
    document = document.patch(Document::array({operation}));
  } catch (const Document::exception& failure) {
    error = Describe(operation) + ": " + failure.what();
    return false;
  }
  return true;
}

}  // namespace

bool PatchContent(const Document& patch, const std::string& origin,
                  std::map<std::string, PatchedFile>& out, std::string& error) {
  if (!patch.is_object()) {
    error = origin + ": /: expected an object of content files and their operations";
    return false;
  }
  for (auto it = patch.begin(); it != patch.end(); ++it) {
    const std::string place = origin + ": " + it.key();
    std::string file, problem;
    if (!platform::ContentRoot::Normalize(it.key(), file, problem)) {
      error = place + ": " + problem;
      return false;
    }
    if (!it.value().is_array()) {
      error = place + ": expected a list of JSON Patch operations";
      return false;
    }
    // Two keys that normalize to the same path share one entry: the file is loaded for the first,
    // and operations under the second continue from the edited result.
    auto [entry, fresh] = out.try_emplace(file);
    if (fresh) {
      const std::filesystem::path path = platform::ContentRoot::Get() / file;
      if (!ReadText(path, entry->second.originalText, problem) ||
          !ReadDocument(path, entry->second.original, problem)) {
        error = place + ": " + problem;
        return false;
      }
      entry->second.edited = entry->second.original;
    }
    for (std::size_t i = 0; i < it.value().size(); ++i) {
      if (!ApplyOperation(entry->second.edited, it.value()[i], problem)) {
        error = place + ": operation " + std::to_string(i) + ": " + problem;
        return false;
      }
    }
  }
  return true;
}

bool ApplyPatchFile(const std::filesystem::path& patchFile, std::vector<std::string>& written,
                    std::vector<std::string>& errors) {
  std::string error;
  Document patch;
  std::map<std::string, PatchedFile> files;
  if (!ReadDocument(patchFile, patch, error) ||
      !PatchContent(patch, patchFile.string(), files, error)) {
    errors.push_back(error);
    return false;
  }
  const Document schema = BuildSchema();
  const SchemaValidator validator(schema);
  for (const auto& [file, patched] : files) {
    for (const std::string& problem : validator.Validate(patched.edited)) {
      errors.push_back(file + ": " + problem);
    }
  }
  // Callers must pass `errors` empty, because any entry in it counts as a failure from here on.
  if (!errors.empty()) return false;

  // The whole folder is checked with the changes in place, on a copy, so a change that
  // breaks a file that needs the changed one is caught too.
  const std::filesystem::path root = platform::ContentRoot::Get();
  const std::filesystem::path copy = platform::MakeTemporaryFolder("ropefield-apply", error);
  if (copy.empty()) {
    errors.push_back("cannot check the result: " + error);
    return false;
  }
  std::error_code failure;
  std::filesystem::copy(root, copy / "content", std::filesystem::copy_options::recursive, failure);
  if (failure) errors.push_back("cannot copy the content to check it: " + failure.message());
  std::map<std::string, std::string> texts;
  for (const auto& [file, patched] : files) {
    // Kept in the map so that the text checked on the copy is the text written to the real folder.
    texts[file] = RewriteDocument(patched.originalText, patched.original, patched.edited);
    if (errors.empty() && !WriteText(copy / "content" / file, texts[file], error)) {
      errors.push_back(error);
    }
  }
  if (errors.empty()) {
    // CheckContent reads whatever folder is current, so the root points at the copy just for the
    // check and goes back before the real files are written.
    platform::ContentRoot::Set(copy / "content");
    const CheckReport report = CheckContent();
    platform::ContentRoot::Set(root);
    for (const std::string& problem : report.errors) errors.push_back(problem);
  }
  std::filesystem::remove_all(copy, failure);
  if (!errors.empty()) return false;

  for (const auto& [file, text] : texts) {
    if (!WriteText(root / file, text, error)) {
      errors.push_back(error);
      return false;
    }
    written.push_back(file);
  }
  return true;
}

}  // namespace content_tool
