// Funnex for Windows: turns the template page into the day's comics page.

#include <windows.h>

#include "reader/core/run_settings.h"
#include "reader/win32/reader_app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The menu's run takes no options: its settings are funnex.ini's.
  return funnex::CReaderApp::Run(funnex::AssembleSettings(funnex::FunnexOptions(), nullptr));
}
