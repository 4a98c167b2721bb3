// Funnex: turns the template page into the day's comics page.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/has_display.h"
#include "reader/check/check_command.h"
#include "reader/console/console_run_host.h"
#include "reader/core/command_line.h"
#include "reader/core/reader_settings.h"
#include "reader/core/run_settings.h"
#include "reader/qt/open_with_desktop.h"
#include "reader/qt/reader_app.h"
#include "reader/suggest/strip_finder.h"
#include "reader/suggest/suggest_command.h"

int main(int argc, char** argv) {
  funnex::FunnexOptions options;
  std::string error;
  // argv[0] is left out; on a parse failure the error and the usage hint go to stderr.
  if (!funnex::ParseFunnexOptions(std::vector<std::string>(argv + 1, argv + argc), &options,
                                  &error)) {
    std::fprintf(stderr, "funnex: %s\n%s\n", error.c_str(), funnex::kFunnexUsageHint);
    // Status 2 tells a bad command line apart from 0 for help and from whatever the commands
    // themselves return.
    return 2;
  }
  switch (options.command) {
    case funnex::FunnexCommand::kHelp:
      std::fputs(funnex::FunnexUsage().c_str(), stdout);
      return 0;
    case funnex::FunnexCommand::kCheck: {
      // The check gets the same settings as a run, with NewStripFinder passed in to make the strip
      // finder.
      const funnex::ReaderSettings settings =
          funnex::AssembleSettings(options, funnex::suggest::NewStripFinder);
      // A settings problem is reported as a warning only; the check goes on with whatever settings
      // were assembled.
      if (!settings.settingsProblem.empty()) {
        std::fprintf(stderr, "funnex: %s; the check goes on without it\n",
                     settings.settingsProblem.c_str());
      }
      return funnex::RunCheckCommand(
          options, settings, [argc, argv](const std::string& fileName) {
            if (comics::HasDisplay()) {
              funnex::OpenWithDesktop(argc, argv, fileName);
            } else {
              std::printf("%s\n", std::filesystem::absolute(fileName).string().c_str());
            }
          });
    }
    case funnex::FunnexCommand::kSuggest:
      return funnex::suggest::RunSuggest(options, stdout, stderr);
    case funnex::FunnexCommand::kRun:
      break;
  }
  // Only kRun reaches here; every other command returns inside the switch.
  const funnex::ReaderSettings settings =
      funnex::AssembleSettings(options, funnex::suggest::NewStripFinder);
  // A page for another day is made without the dialog, display or not.
  if (!comics::HasDisplay() || options.date) return funnex::RunConsole(settings);
  // With a display and no other date requested, the Qt reader app gets the same argc and argv.
  return funnex::CReaderApp::Run(argc, argv, settings);
}
