#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::testutil {

/// Quotes `text` for the shell (single quotes, embedded ones escaped).
inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

/// Runs `binary` with `arguments` (each quoted), standard output and error to `log`;
/// `environment` is a list of NAME=value settings put before the command. Returns the
/// exit code (-1 when the process did not exit normally).
inline int RunApp(const std::string& binary, const std::vector<std::string>& arguments,
                  const std::filesystem::path& log,
                  const std::vector<std::string>& environment = {}) {
  std::string command;
  for (const auto& setting : environment) command += ShellQuote(setting) + " ";
  if (!environment.empty()) command = "env " + command;
  command += ShellQuote(binary);
  for (const auto& argument : arguments) command += " " + ShellQuote(argument);
  command += " >" + ShellQuote(log.string()) + " 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform::testutil
