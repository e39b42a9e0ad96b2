#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace sim {

/// `sim --sweep FILE`: every setting of the file's grid, run by this simulator with the
/// play options it was given.
struct SweepCommand {
  std::string sweepFile;
  int jobs = 1;
  /// What every run gets besides its content folder and report file.
  std::vector<std::string> childArguments;
};

/// The command line minus what belongs to the sweep itself or to each run's own place
/// (--sweep, --jobs, --report, --content-dir, --data-dir, --balance, with their values),
/// and of `alsoOwn`, plus --bot when the runs play with the bot and the line does not
/// say so.
std::vector<std::string> ChildArguments(const std::vector<std::string>& arguments, bool bot,
                                        const std::vector<std::string_view>& alsoOwn = {});

/// Reads the grid, runs it, prints the table of feel figures. 0 when every run ended
/// well (whether or not it met the targets), 1 otherwise; a bad sweep file is logged as
/// an error naming the file and the place in it.
int RunSweepCommand(const SweepCommand& command);

}  // namespace sim
