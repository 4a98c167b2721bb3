/*
 * Checks that ParseRenovoArguments accepts only no arguments or "--help" by itself, and that each
 * refusal names the first argument it can't take, with options and plain arguments worded
 * differently. "-h" has no short form, and a valid "--help" followed by "-v" is still refused for
 * "-v".
 */
#include "renovo/core/command_line.h"

#include <gtest/gtest.h>

namespace renovo {
namespace {

TEST(RenovoCommandLineTest, AcceptsNothingOrHelpAlone) {
  struct Case {
    std::vector<std::string> arguments;
    bool accepted;
    RenovoCommand command;
    std::string error;
  } cases[] = {
      {{}, true, RenovoCommand::kUpdate, ""},
      {{"--help"}, true, RenovoCommand::kHelp, ""},
      {{"--force"}, false, RenovoCommand::kUpdate, "unknown option '--force'"},
      {{"/tmp"}, false, RenovoCommand::kUpdate, "unexpected argument '/tmp'"},
      {{"--help", "-v"}, false, RenovoCommand::kUpdate, "unknown option '-v'"},
      {{"-h"}, false, RenovoCommand::kUpdate, "unknown option '-h'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    RenovoCommand command;
    std::string error;
    EXPECT_EQ(ParseRenovoArguments(c.arguments, &command, &error), c.accepted);
    // A refused case's command is not checked. The error is compared every time, so an accepted
    // command line must leave |error| empty.
    if (c.accepted) {
      EXPECT_EQ(command, c.command);
    }
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace renovo
