// The JSON-LD reading on any script: every string it places begins behind
// a quote of the script, and the images it finds stand there as strings.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "reader/suggest/json_ld.h"

using comics::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  const funnex::suggest::JsonLdScan scan = funnex::suggest::ScanJsonLd(script);
  for (size_t start : scan.stringStarts) {
    Check(start >= 1 && start < script.size(), "a string begins inside the script");
    Check(script[start - 1] == '"', "a string begins behind a quote");
  }
  for (const funnex::suggest::JsonString& image : scan.images)
    Check(image.offset <= script.size(), "an image's place lies inside the script");
  return 0;
}
