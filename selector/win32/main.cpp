// Pikora for Windows: the user picks the day's comic strips; writes comic_in.htm.

#include <windows.h>

#include "selector/win32/selection_app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return pikora::CSelectionApp::Run(); }
