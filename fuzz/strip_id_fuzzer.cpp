// FindStripId and ReplaceAll against plain reference versions that trade
// speed for being obviously right.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "reader/core/apply_rules.h"
#include "reader/fetch/strip_fetcher.h"

using comics::fuzz::Check;

namespace {

// True when |part| stands at |at|; compare clips at the text's end, so a part that would run past
// the end does not match.
bool StartsAt(const std::string& text, size_t at, const std::string& part) {
  return text.compare(at, part.size(), part) == 0;
}

// The text between the first |marker| and the next ".", or "NotFound".
std::string ReferenceStripId(const std::string& page, const std::string& marker) {
  // Tries each place from the left, so the first marker wins; for example, "id=7.png" with the
  // marker "id=" gives "7".
  for (size_t at = 0; at + marker.size() <= page.size(); ++at) {
    if (!StartsAt(page, at, marker)) continue;
    std::string id;
    for (size_t i = at + marker.size(); i < page.size(); ++i) {
      if (page[i] == '.') return id;
      id += page[i];
    }
    // A first marker with no "." after it gives "NotFound" without looking for any later marker.
    return "NotFound";
  }
  return "NotFound";
}

std::string ReferenceReplaceAll(const std::string& page, const std::string& token,
                                const std::string& text) {
  std::string out;
  size_t at = 0;
  // Skips the whole token after a match, so matches never overlap: "aaa" with the token "aa" and
  // the text "b" gives "ba".
  while (at < page.size()) {
    if (StartsAt(page, at, token)) {
      out += text;
      at += token.size();
    } else {
      out += page[at++];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string marker = input.ConsumeRandomLengthString(64);
  const std::string text = input.ConsumeRandomLengthString(64);
  const std::string page = input.ConsumeRemainingBytesAsString();

  const std::string expected = ReferenceStripId(page, marker);
  std::string found = "left over";
  const bool wasFound = funnex::FindStripId(page, marker, found);
  // On success the id must equal the reference's; on failure |found| must be emptied of "left
  // over", and the reference must find nothing too.
  Check(wasFound ? found == expected : found.empty() && expected == "NotFound",
        "FindStripId agrees with the reference");

  // An empty marker is skipped, since the reference would match it at one place without ever
  // advancing.
  if (!marker.empty()) {
    std::string replaced = page;
    funnex::ReplaceAll(replaced, marker, text);
    Check(replaced == ReferenceReplaceAll(page, marker, text),
          "ReplaceAll agrees with the reference");
  }
  return 0;
}
