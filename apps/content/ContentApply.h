#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "apps/content/ContentFormat.h"

namespace content_tool {

/// A patch file's changes applied in memory: per content path, the file's text before
/// and the document after.
struct PatchedFile {
  std::string originalText;
  Document original;
  Document edited;
};

/// Applies a patch document {"<content path>": [RFC 6902 operations], ...} to the files
/// of the current content folder, in memory. False on the first problem, with `error`
/// naming `origin`, the place in the patch and why (a path outside the content folder,
/// a file that cannot be read, an operation that fails, a "test" that finds another
/// value because the content changed since the patch was made).
bool PatchContent(const Document& patch, const std::string& origin,
                  std::map<std::string, PatchedFile>& out, std::string& error);

/// `content apply PATCH`: applies the patch file, holds every changed file to the
/// content schema and checks the whole content folder with the changes in place (on a
/// copy), and only then writes the changed files, each through WriteText, keeping the
/// text of every object entry that did not change. Nothing is written when anything
/// fails; `errors` then says what, with file and place. `written` lists the files.
bool ApplyPatchFile(const std::filesystem::path& patchFile, std::vector<std::string>& written,
                    std::vector<std::string>& errors);

}  // namespace content_tool
