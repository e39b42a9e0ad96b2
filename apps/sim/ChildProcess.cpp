/*
 * Starts programs through posix_spawnp and collects their exit codes with waitpid. Start gives
 * back a ChildProcess that holds the pid, or an unstarted one with the error set; Wait or WaitAny
 * then reaps the child and both translate its status through ExitCode.
 */
#include "apps/sim/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

extern char** environ;

namespace sim {

ChildProcess ChildProcess::Start(const std::vector<std::string>& arguments,
                                 const ChildOptions& options, std::string& error) {
  ChildProcess child;
  if (arguments.empty()) {
    error = "no program to start";
    return child;
  }
  std::vector<char*> argv;
  // The pointers borrow from `arguments`, which outlives the spawn call; the list must end with a
  // null pointer.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string folder = options.workingFolder.string();
  const std::string output = options.outputFile.string();
  // File actions run in the order added, so a relative output path is resolved inside the working
  // folder.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  if (!output.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open: standard error then shares the file just opened, and its write
    // position.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  pid_t pid = -1;
  // The reason for a failure is the return value, not errno.
  const int failure = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) {
    error = "cannot start " + arguments[0] + ": " + std::strerror(failure);
    return child;
  }
  child._pid = pid;
  return child;
}

std::filesystem::path ChildProcess::ThisProgram(std::string& error) {
  std::error_code failure;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) error = "Cannot find the simulator's own program: " + failure.message();
  return program;
}

int ChildProcess::Wait() {
  if (_pid <= 0) return -1;
  int status = 0;
  while (waitpid(_pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // The pid is used up once reaped; clearing it makes a second Wait return -1 instead of waiting
  // on a number the system may reuse.
  _pid = -1;
  return ExitCode(status);
}

std::pair<int, int> ChildProcess::WaitAny() {
  int status = 0;
  pid_t pid;
  while ((pid = waitpid(-1, &status, 0)) < 0) {
    // An interrupted wait is retried; another failure, such as having no children left, gives {-1,
    // -1}.
    if (errno != EINTR) return {-1, -1};
  }
  return {pid, ExitCode(status)};
}

int ChildProcess::ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by signal 9 reports 137, as shells do.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace sim
