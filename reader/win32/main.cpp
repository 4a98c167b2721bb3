// Funnex for Windows: turns the template page into the day's comics page.

#include <windows.h>

#include "reader/core/reader_settings.h"
#include "reader/core/settings_file.h"
#include "reader/win32/reader_app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  funnex::ReaderSettings settings = funnex::ProgramSettings();
  funnex::UseSettingsFile(&settings);
  if (!settings.archiveDir.empty()) funnex::UseSecondTryAndCache(settings);
  return funnex::CReaderApp::Run(settings);
}
