/*
 * Holds Renovo's usage and help texts and parses its arguments into an update or help command,
 * naming the first unexpected argument as the error.
 */
#include "renovo/core/command_line.h"

namespace renovo {

const char kRenovoUsage[] = "Usage: renovo [--help]";

const char kRenovoHelp[] =
    "Usage: renovo [--help]\n"
    "\n"
    "Brings the comics directory, the current directory, up to the newest data\n"
    "release on the update server: a new comics.ini, a new catalogue update.txt\n"
    "for Pikora and a new ReadMe.txt, installed only when the release's signature\n"
    "and every file's SHA-256 check out. Your own changes to comics.ini are kept:\n"
    "the release's rules are merged into yours line by line, and only the lines\n"
    "you both changed go to comics.ini.new. Your own strips stay in the catalogue.\n"
    "\n"
    "Exit status: 0 when the data is up to date or a release was installed,\n"
    "1 when the update failed (nothing was then changed), 2 for bad usage.\n";

// The command is set to update before any check, so it holds kUpdate after a failure too.
bool ParseRenovoArguments(const std::vector<std::string>& arguments, RenovoCommand* command,
                          std::string* error) {
  *command = RenovoCommand::kUpdate;
  // With no arguments the default update command stands.
  if (arguments.empty()) return true;
  if (arguments.size() == 1 && arguments[0] == "--help") {
    *command = RenovoCommand::kHelp;
    return true;
  }
  // The size-1 "--help" case has returned, so a first "--help" here means a second argument
  // exists, and that one is blamed: {"--help","-x"} gives "unknown option '-x'", {"a"} gives
  // "unexpected argument 'a'".
  const std::string& first = arguments[0] == "--help" ? arguments[1] : arguments[0];
  *error = first.starts_with("-") ? "unknown option '" + first + "'"
                                  : "unexpected argument '" + first + "'";
  return false;
}

}  // namespace renovo
