// renovo.txt, Renovo's record of the release it installed last, in any
// state a kill or a hand edit leaves it. A record that is read holds a data
// number within int's range and a SHA-256 of 64 lower-case hex digits, and
// written back (in memory form or on disk, CR LF) reads the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/text_file.h"
#include "fuzz/fuzz_support.h"
#include "renovo/core/release_record.h"

using comics::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  renovo::ReleaseRecord record;
  std::string why;
  if (!renovo::ParseReleaseRecord(text, &record, &why)) {
    Check(!why.empty(), "a refused record says why");
    return 0;
  }
  Check(record.data >= 0, "the data number is a whole number");
  Check(record.comicsIniSha256.size() == 64, "the SHA-256 has 64 digits");
  for (char c : record.comicsIniSha256) {
    Check((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'), "the SHA-256 is lower-case hex");
  }
  const std::string again = renovo::ReleaseRecordText(record);
  for (const std::string& form : {again, comics::ToWindowsText(again)}) {
    renovo::ReleaseRecord reread;
    Check(renovo::ParseReleaseRecord(form, &reread), "the record's own form reads");
    Check(reread == record, "the record's own form reads the same");
  }
  return 0;
}
