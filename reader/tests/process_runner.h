#pragma once

// Runs a program as a real process in a directory, with its output captured.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/temp_dir.h"

namespace funnex::testing {

struct ProcessResult {
  int exitStatus = -1;
  std::string out;
  std::string err;
};

// Runs |command| (a shell command line) in |dir| without a display, with
// |environment| (shell assignments such as "http_proxy=...") in front.
inline ProcessResult RunWithoutDisplay(const std::filesystem::path& dir,
                                       const std::string& environment, const std::string& command) {
  std::string line = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " +
                     environment + " " + command + " >.stdout 2>.stderr";
  int status = std::system(line.c_str());
  ProcessResult result;
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = comics::testing::ReadBytes(dir / ".stdout");
  result.err = comics::testing::ReadBytes(dir / ".stderr");
  std::filesystem::remove(dir / ".stdout");
  std::filesystem::remove(dir / ".stderr");
  return result;
}

}  // namespace funnex::testing
