// Filled in by its own change.
#include "reader/qt/reader_app.h"
namespace funnex {
int CReaderApp::Run(int&, char**, const ReaderSettings&) { return 1; }
}  // namespace funnex
