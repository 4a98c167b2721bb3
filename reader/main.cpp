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
#include "reader/qt/open_with_desktop.h"
#include "reader/qt/reader_app.h"
#include "reader/suggest/suggest_command.h"

int main(int argc, char** argv) {
  funnex::FunnexOptions options;
  std::string error;
  if (!funnex::ParseFunnexOptions(std::vector<std::string>(argv + 1, argv + argc), &options,
                                  &error)) {
    std::fprintf(stderr, "funnex: %s\n%s\n", error.c_str(), funnex::kFunnexUsageHint);
    return 2;
  }
  switch (options.command) {
    case funnex::FunnexCommand::kHelp:
      std::fputs(funnex::FunnexUsage().c_str(), stdout);
      return 0;
    case funnex::FunnexCommand::kCheck:
      return funnex::RunCheckCommand(
          options, funnex::ProgramSettings(), [argc, argv](const std::string& fileName) {
            if (comics::HasDisplay()) {
              funnex::OpenWithDesktop(argc, argv, fileName);
            } else {
              std::printf("%s\n", std::filesystem::absolute(fileName).string().c_str());
            }
          });
    case funnex::FunnexCommand::kSuggest:
      return funnex::suggest::RunSuggest(options, stdout, stderr);
    case funnex::FunnexCommand::kRun:
      break;
  }
  if (!options.archiveDir.empty() || options.date) {
    std::fprintf(stderr, "funnex: --archive and --date are not available in this build\n");
    return 2;
  }
  const funnex::ReaderSettings settings = funnex::ProgramSettings();
  if (!comics::HasDisplay()) return funnex::RunConsole(settings);
  return funnex::CReaderApp::Run(argc, argv, settings);
}
