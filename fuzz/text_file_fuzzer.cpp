// The Windows-text helpers and the reader's line reader. In-memory text
// written to disk and read back is the text again; and whatever the bytes on
// disk, the reader's lines hold no NUL, and written back they read the same.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/text_file.h"
#include "fuzz/fuzz_support.h"
#include "reader/core/input_file.h"
#include "reader/tests/recording_host.h"

using comics::fuzz::Check;

namespace {

constexpr char kFile[] = "fuzzed.txt";

void CheckReaderLines(const std::string& disk) {
  comics::fuzz::WriteFile(kFile, disk);
  funnex::RecordingHost host;
  std::string text;
  Check(funnex::ReadInputFile(host, kFile, text), "the file reads");
  Check(text.empty() == disk.empty(), "only an empty file reads as nothing");
  Check(text.empty() || text.back() == '\n', "every line ends in LF");
  Check(text.find('\0') == std::string::npos, "lines end at NUL");
  // The lines written back as Windows text read as the same lines.
  comics::fuzz::WriteFile(kFile, comics::ToWindowsText(text));
  std::string again;
  Check(funnex::ReadInputFile(host, kFile, again) && again == text, "written lines read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  comics::fuzz::EnterScratchDirectory();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Check(comics::FromWindowsText(comics::ToWindowsText(bytes)) == bytes,
        "text written as Windows text reads back the same");
  const std::string memory = comics::FromWindowsText(bytes);
  Check(memory.size() <= bytes.size(), "reading never adds bytes");
  CheckReaderLines(bytes);
  return 0;
}
