// The date rule texts over any format and any day: no crash, and never more
// than kMaxDateRuleText characters.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "fuzz/fuzz_support.h"
#include "reader/core/date_rule_text.h"

using comics::fuzz::Check;

namespace {

// Times from 1970 to the year 9999, and day offsets of either sign up to
// a few thousand years: what a clock and a hand-edited comics.ini can give.
constexpr long long kLatestTime = 253402300799LL;
constexpr int kLargestOffset = 1000000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool utc = setenv("TZ", "UTC", 1) == 0;
  Check(utc, "TZ set");
  FuzzedDataProvider input(data, size);
  const auto now =
      static_cast<std::time_t>(input.ConsumeIntegralInRange<long long>(0, kLatestTime));
  const int offset = input.ConsumeIntegralInRange<int>(-kLargestOffset, kLargestOffset);
  const std::string name = input.ConsumeRandomLengthString(16);
  const std::string format = input.ConsumeRemainingBytesAsString();

  const std::tm base = funnex::BaseDate(now);
  const std::string text = funnex::DateRuleText(name, offset, format, base);
  Check(text.size() <= funnex::kMaxDateRuleText, "a date rule text is short");
  const std::string formatted = funnex::FormatDate(format, funnex::AddDays(base, offset));
  Check(formatted.size() <= funnex::kMaxDateRuleText, "a formatted date is short");
  return 0;
}
