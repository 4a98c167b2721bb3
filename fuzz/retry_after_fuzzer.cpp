// ParseRetryAfter against the header's grammar: a value it takes is the
// number its digits spell, and anything with a character that is neither a
// digit nor a blank is refused.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "web/retry_after.h"

using comics::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string value(reinterpret_cast<const char*>(data), size);
  const long seconds = funnex::ParseRetryAfter(value);
  Check(seconds >= -1 && seconds <= 999999999, "within the bound");
  std::string digits;
  bool other = false;
  for (char c : value) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c != ' ' && c != '\t') {
      other = true;
    }
  }
  if (seconds >= 0) {
    Check(!other && !digits.empty(), "only digits and blanks are taken");
    Check(std::stol(digits) == seconds, "the value is the number of its digits");
  }
  if (other || digits.empty()) Check(seconds == -1, "anything else is refused");
  return 0;
}
