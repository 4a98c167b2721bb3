// Renovo, the updater: brings the comics directory up to the newest data
// release on the update server.

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "common/has_display.h"
#include "renovo/core/command_line.h"
#include "renovo/core/console_reporter.h"
#include "renovo/core/program_settings.h"
#include "renovo/qt/renovo_window.h"

namespace {

// Starts the network library with default options. On failure it sends the reason through
// |reporter|, so it reaches the console or the window like any other failure, and returns null,
// which |run| turns into kFailed.
std::unique_ptr<funnex::HttpClient> NewClient(renovo::Reporter& reporter) {
  std::string failure;
  std::unique_ptr<funnex::HttpClient> client =
      funnex::NewHttpClient(funnex::HttpClientOptions{}, &failure);
  if (client == nullptr) reporter.Failure("Can't start the network library: " + failure + ".");
  return client;
}

}  // namespace

int main(int argc, char** argv) {
  renovo::RenovoCommand command;
  std::string error;
  // Only the arguments after the program name are parsed. A refused command line prints the reason
  // and the usage to standard error and exits with 2, before any settings are read or the network
  // is started.
  if (!renovo::ParseRenovoArguments(std::vector<std::string>(argv + 1, argv + argc), &command,
                                    &error)) {
    std::fprintf(stderr, "renovo: %s\n%s\n", error.c_str(), renovo::kRenovoUsage);
    return 2;
  }
  if (command == renovo::RenovoCommand::kHelp) {
    std::fputs(renovo::kRenovoHelp, stdout);
    return 0;
  }
  const renovo::RenovoSettings settings = renovo::ProgramSettings();
  auto run = [&settings](renovo::Reporter& reporter) {
    std::unique_ptr<funnex::HttpClient> client = NewClient(reporter);
    if (client == nullptr) return renovo::kFailed;
    return renovo::RunRenovo(settings, std::move(client), reporter);
  };
  // Without a display, the console reporter writes to stdout and stderr. Otherwise the
  // QApplication has to exist before RunInWindow builds its window.
  if (!comics::HasDisplay()) {
    renovo::ConsoleReporter reporter(stdout, stderr);
    return run(reporter);
  }
  QApplication app(argc, argv);
  return renovo::RunInWindow(run);
}
