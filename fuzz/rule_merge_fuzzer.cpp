// The three-way merge of comics.ini's lines: the base, the user's file and
// the release's, cut from the input. Whatever they hold, a user who changed
// nothing gets the release's lines, and a release that brings the user's own
// file changes nothing; a conflict only names a token of the release.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "renovo/core/rule_merge.h"

using comics::fuzz::Check;

namespace {

// |text| with CR LF as LF, trailing empty lines dropped, and the last line
// ended: the form of a merged text.
std::string Normal(const std::string& text) {
  std::string normal;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    normal += text[i];
  }
  if (!normal.empty() && normal.back() == '\r') normal.pop_back();
  while (!normal.empty() && normal.back() == '\n') normal.pop_back();
  if (!normal.empty()) normal += '\n';
  return normal;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string base = input.ConsumeRandomLengthString();
  const std::string ours = input.ConsumeRandomLengthString();
  const std::string theirs = input.ConsumeRemainingBytesAsString();

  renovo::RuleMerge merge;
  std::string error;
  if (!renovo::MergeRuleLines(base, ours, theirs, &merge, &error)) {
    Check(!error.empty(), "a refused merge says why");
    return 0;
  }
  for (const std::string& token : merge.conflictTokens) {
    Check(theirs.find(token) != std::string::npos, "a conflict names a token of the release");
  }
  if (theirs.find('\r') == std::string::npos) {
    renovo::RuleMerge unchanged;
    Check(renovo::MergeRuleLines(base, base, theirs, &unchanged, &error), "the same texts merge");
    Check(unchanged.text == Normal(theirs) && unchanged.conflictTokens.empty(),
          "a user who changed nothing gets the release");
  }
  if (ours.find('\r') == std::string::npos) {
    renovo::RuleMerge same;
    Check(renovo::MergeRuleLines(base, ours, ours, &same, &error), "the same texts merge");
    Check(same.text == Normal(ours) && same.conflictTokens.empty(),
          "a release equal to the user's file changes nothing");
  }
  return 0;
}
