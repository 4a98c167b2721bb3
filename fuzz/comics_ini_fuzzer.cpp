// comics.ini as the reader takes it in: the date rules, the "URL" line, then
// the web rules. Every field read stops at its delimiter and at NUL.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/text_file.h"
#include "fuzz/fuzz_support.h"
#include "reader/core/apply_rules.h"

using comics::fuzz::Check;

namespace {

bool Clean(const std::string& field, char delimiter) {
  return field.find(delimiter) == std::string::npos && field.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string rules =
      comics::FromWindowsText(std::string(reinterpret_cast<const char*>(data), size));
  funnex::RuleReader file(rules);
  funnex::DateRule date;
  while (funnex::ReadDateRule(file, date)) {
    Check(!date.name.empty() && !date.text.empty(), "date rule fields are not empty");
    Check(Clean(date.name, '|') && Clean(date.text, '\n'), "date rule fields end at delimiters");
  }
  funnex::UrlRule url;
  while (funnex::ReadUrlRule(file, url)) {
    Check(!url.token.empty() && !url.host.empty() && !url.path.empty() && !url.marker.empty(),
          "web rule fields are not empty");
    Check(Clean(url.token, '|') && Clean(url.host, '|') && Clean(url.path, '|') &&
              Clean(url.marker, '\n'),
          "web rule fields end at delimiters");
  }
  return 0;
}
