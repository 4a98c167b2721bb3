#pragma once

#include <string>
#include <vector>

namespace renovo {

enum class RenovoCommand { kUpdate, kHelp };

// What "renovo --help" prints.
extern const char kRenovoHelp[];
// The line printed after a usage error.
extern const char kRenovoUsage[];

// Reads Renovo's arguments (without the program name): none updates the
// current directory, "--help" asks for the help text. False, with |*error|
// naming the problem, for anything else.
bool ParseRenovoArguments(const std::vector<std::string>& arguments, RenovoCommand* command,
                          std::string* error);

}  // namespace renovo
