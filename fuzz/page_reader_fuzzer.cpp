// The page reader and the rules it proposes, on any bytes: every place it
// gives lies in the page, and every proposal is a well-formed address that
// its own rule gives back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "reader/suggest/html_scan.h"
#include "reader/suggest/script_value.h"
#include "reader/suggest/suggestion.h"

using comics::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string page(reinterpret_cast<const char*>(data), size);
  const funnex::suggest::PageScan scan = funnex::suggest::ScanPage(page);
  Check(scan.changing.size() == page.size(), "one changing flag per byte");
  for (size_t i = 0; i < scan.valueStarts.size(); ++i) {
    Check(scan.valueStarts[i] < page.size(), "a value begins inside the page");
    Check(i == 0 || scan.valueStarts[i - 1] < scan.valueStarts[i], "value starts sorted, once");
  }
  for (size_t i = 1; i < scan.images.size(); ++i)
    Check(scan.images[i - 1].position <= scan.images[i].position, "images in the page's order");

  // 2026-12-15 12:00 UTC.
  const funnex::suggest::SuggestResult result = funnex::suggest::Suggest(
      page, "https://comic.example/strips/", "https://comic.example/strips/today", 1797336000);
  for (const funnex::suggest::Suggestion& s : result.suggestions) {
    Check(funnex::suggest::IsWellFormedHttpAddress(s.candidate.address),
          "a proposal is a well-formed http(s) address");
    for (const funnex::suggest::RuleLines* rule : {&s.urlRule, &s.idRule, &s.dateRule}) {
      if (rule->rule.empty()) continue;
      Check(rule->result == s.candidate.address, "a rule gives its candidate's address");
      Check(rule->rule.find_first_of("\r\n") == std::string::npos, "a rule is one line");
    }
  }
  return 0;
}
