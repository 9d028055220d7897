#pragma once

#include <string>

namespace kb::test {

/// What a child program printed and how it ended.
struct CommandOutput {
  int status = -1;  ///< the exit status, or -1 when it did not exit normally
  std::string out;  ///< everything it wrote to the pipe (stdout, and stderr when the command redirects it)
};

/// Runs a shell command to its end and collects its output.
CommandOutput runCommand(const std::string& command);

}  // namespace kb::test
