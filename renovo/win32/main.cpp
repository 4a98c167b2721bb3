// Renovo for Windows: brings the comics directory up to the newest data
// release on the update server, in a small dialog.

// windows.h must come before commctrl.h.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstdlib>
#include <string>
#include <vector>

#include "renovo/core/command_line.h"
#include "renovo/core/program_settings.h"
#include "renovo/win32/renovo_dialog.h"
#include "web/http_client.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  renovo::RenovoCommand command;
  std::string error;
  // A program without a console says these in a box.
  if (!renovo::ParseRenovoArguments(std::vector<std::string>(__argv + 1, __argv + __argc),
                                    &command, &error)) {
    MessageBoxA(nullptr, (error + "\n" + renovo::kRenovoUsage).c_str(), "Renovo",
                MB_OK | MB_ICONERROR);
    return 2;
  }
  if (command == renovo::RenovoCommand::kHelp) {
    MessageBoxA(nullptr, renovo::kRenovoHelp, "Renovo", MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  InitCommonControls();
  const renovo::RenovoSettings settings = renovo::ProgramSettings();
  renovo::RenovoDialog dialog([&settings](renovo::Reporter& reporter) {
    std::string failure;
    std::unique_ptr<funnex::HttpClient> client =
        funnex::NewHttpClient(funnex::HttpClientOptions{}, &failure);
    if (client == nullptr) {
      reporter.Failure("Can't start the network library: " + failure + ".");
      return renovo::kFailed;
    }
    return renovo::RunRenovo(settings, std::move(client), reporter);
  });
  return dialog.Run();
}
