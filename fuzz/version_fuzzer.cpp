// The version page and version.txt: whatever the text, the three numbers read
// from it, written to version.txt and read again, are the same numbers.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/comics_files.h"
#include "fuzz/fuzz_support.h"
#include "reader/core/input_file.h"
#include "reader/tests/recording_host.h"
#include "reader/update/version_file.h"

using comics::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  comics::fuzz::EnterScratchDirectory();
  funnex::RecordingHost host;

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The same bytes as a version.txt that someone edited by hand.
  comics::fuzz::WriteFile(comics::kVersionFile, bytes);
  std::string text;
  Check(funnex::ReadInputFile(host, comics::kVersionFile, text), "version.txt read");
  funnex::ReadVersionRecord(host, text);

  const funnex::VersionRecord page = funnex::ReadVersionRecord(host, bytes);
  Check(funnex::WriteVersionFile(page), "version.txt written");
  Check(funnex::ReadInputFile(host, comics::kVersionFile, text), "version.txt read again");
  Check(funnex::ReadVersionRecord(host, text) == page, "version.txt keeps the numbers");
  return 0;
}
