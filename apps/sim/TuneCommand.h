#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace sim {

/// `sim --tune FILE --out DIR`: searches the tune file's settings with the bot and
/// writes what it found.
struct TuneCommand {
  std::string tuneFile;
  std::filesystem::path outFolder;
  int jobs = 1;
  /// "local" (child processes here) or "slurm" (a job array per batch).
  std::string executor = "local";
  /// For slurm: the folder every node sees (default: <out>/slurm) and the partition.
  std::filesystem::path sharedFolder;
  std::string partition;
  /// What every run gets besides its seed, length, content folder and report file.
  std::vector<std::string> childArguments;
  /// Print the progress line on standard error.
  bool progress = true;
};

/// Reads and checks the tune file against the content in force and checks the executor
/// (each problem one error naming the file and place, before any run), searches, and
/// writes the output folder. 0 when the search ran and its output was written (whether
/// or not the targets were met), 1 otherwise.
int RunTuneCommand(const TuneCommand& command);

}  // namespace sim
