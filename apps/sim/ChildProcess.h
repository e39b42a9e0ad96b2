#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace sim {

/// Where a child process runs and where its output goes.
struct ChildOptions {
  /// The child's working folder; empty: this process's.
  std::filesystem::path workingFolder;
  /// Standard output and error of the child go to this file (replaced); empty: ours.
  std::filesystem::path outputFile;
};

/// A program started without a shell: the arguments reach it exactly as given, so no
/// name or path in them can change what runs.
class ChildProcess {
 public:
  /// Starts `arguments[0]` (searched on PATH when it holds no '/') with the rest as its
  /// arguments. On failure returns an unstarted process and sets `error` to a message
  /// naming the program and the reason.
  static ChildProcess Start(const std::vector<std::string>& arguments, const ChildOptions& options,
                            std::string& error);

  /// The program this process runs (to start copies of itself); empty, with `error`
  /// saying why, when it cannot be found.
  static std::filesystem::path ThisProgram(std::string& error);

  bool Started() const { return _pid > 0; }
  int pid() const { return _pid; }
  /// Waits for the end; the exit code, 128 + the signal number when a signal ended it,
  /// or -1 when it never started.
  int Wait();
  /// Waits for whichever started child of this process ends first; its pid and code.
  static std::pair<int, int> WaitAny();

 private:
  static int ExitCode(int status);
  int _pid = -1;
};

}  // namespace sim
