#pragma once
#include <string>
#include <vector>

namespace content_tool {

/// What a check of the content folder found.
struct CheckReport {
  int filesChecked = 0;
  /// One message per broken file: "<file>: <JSON path>: <problem>".
  std::vector<std::string> errors;
  /// Content that loads and plays but is incomplete, one message each ("<file>: warning:
  /// ..."); they do not fail the check.
  std::vector<std::string> warnings;
};

/// Loads every file of the current content folder the way the game does: the build
/// list and the layer table, every scene under scenes/, every template under
/// templates/ and every data asset under assets/ (in path order), each on its own so
/// that one broken file is reported once, by itself. A peg without a money pickup
/// template is a warning (it pays without showing the money). Needs a current engine; nothing
/// that is built comes to life, and nothing is kept.
CheckReport CheckContent();

}  // namespace content_tool
