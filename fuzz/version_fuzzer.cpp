// The version page and version.txt: whatever the text, the three numbers read
// from it, written to version.txt and read again, are the same numbers.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "reader/core/run_context.h"
#include "reader/core/version_file.h"
#include "reader/tests/recording_host.h"

using comics::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  comics::fuzz::EnterScratchDirectory();
  funnex::RecordingHost host;
  funnex::ReaderSettings settings;
  funnex::CRunContext context(host, nullptr, settings);

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The same bytes as a version.txt that someone edited by hand.
  comics::fuzz::WriteFile(funnex::kVersionFileName, bytes);
  std::string text;
  Check(context.ReadTextFile(funnex::kVersionFileName, text), "version.txt read");
  funnex::ReadVersionRecord(context, text);

  const funnex::VersionRecord page = funnex::ReadVersionRecord(context, bytes);
  Check(context.WriteVersionFile(page.program, page.data, page.updater), "version.txt written");
  Check(context.ReadTextFile(funnex::kVersionFileName, text), "version.txt read again");
  Check(funnex::ReadVersionRecord(context, text) == page, "version.txt keeps the numbers");
  return 0;
}
