// Funnex: turns the template page into the day's comics page.

#include "common/has_display.h"
#include "reader/console/console_run_host.h"
#include "reader/core/reader_settings.h"
#include "reader/qt/reader_app.h"

int main(int argc, char** argv) {
  const funnex::ReaderSettings settings = funnex::ProgramSettings();
  if (!comics::HasDisplay()) return funnex::RunConsole(settings);
  return funnex::CReaderApp::Run(argc, argv, settings);
}
