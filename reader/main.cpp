// Funnex: turns the template page into the day's comics page.

#include "reader/console/console_run_host.h"
#include "reader/core/reader_settings.h"
#include "reader/qt/reader_app.h"

int main(int argc, char** argv) {
  const funnex::ReaderSettings settings;
  if (!funnex::HasDisplay()) return funnex::RunConsole(settings);
  return funnex::CReaderApp::Run(argc, argv, settings);
}
